/*
 * Computes the texts and decisions behind the wizard's pages from plain values, keeping no state
 * between calls. Trimming walks the folder text by whole UTF-8 sequences from both ends, so it
 * never cuts a character in half. The browse rules ask about the disk only through the callbacks
 * handed in. Space and time figures are rounded in integers, while progress is a float fraction
 * that is clamped when shown as a percentage.
 */
#include "wizard/flow/page_logic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/install_locations.h"
#include "common/text.h"

namespace tamrik {

namespace {

// Characters with the Unicode White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Decodes the well-formed UTF-8 sequence starting at `pos`; nothing when the
// bytes there are not one.
std::optional<std::pair<char32_t, std::size_t>> decode_at(std::string_view text, std::size_t pos) {
    // char may be signed, so bytes from 0x80 up must become unsigned before the comparisons and
    // masks below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return std::pair{char32_t{lead}, std::size_t{1}};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length and its low bits start the code point. minimum is
    // the smallest value that needs that length, kept for the overlong check at the end.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // Must come before the loop, which reads length bytes without checking the end of the text.
    if (pos + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C2 A0 starts with 0x02, then (0x02 << 6) | 0x20
        // gives 0xA0, the no-break space.
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms, values past Unicode's end and surrogates are rejected. C0 A0 would decode to
    // 0x20, below the minimum of 0x80, so it does not pass for a space.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return std::pair{c, length};
}

}  // namespace

std::string trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto decoded = decode_at(text, begin);
        if (!decoded || !is_white_space(decoded->first)) break;
        begin += decoded->second;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the lead byte of the last sequence (at most four bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        const auto decoded = decode_at(text, start);
        // The sequence must end exactly at end. In "a", 20, 80 the stray 80 leads back to the
        // space, which covers one byte of two, so trimming stops and both bytes stay.
        if (!decoded || start + decoded->second != end || !is_white_space(decoded->first)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string format_free_space(std::uint64_t free_mb) {
    if (free_mb <= 1023) return std::to_string(free_mb) + " МБ";
    // Tenths of a GiB, rounded to the nearest tenth (ties to even), computed in
    // integers so that neither the locale nor the C runtime's rounding matter.
    const std::uint64_t whole = free_mb / 1024;
    // For 14950 MiB, whole is 14 and scaled is 6140, giving 145 tenths with rest 1020, which
    // rounds up to "14.6". On ties 1280 MiB stays at "1.2" and 1792 MiB goes to "1.8". Counting
    // everything in tenths lets a carry reach the whole part: 2047 MiB becomes "2.0".
    const std::uint64_t scaled = (free_mb % 1024) * 10;
    std::uint64_t tenths = whole * 10 + scaled / 1024;
    const std::uint64_t rest = scaled % 1024;
    if (rest > 512 || (rest == 512 && tenths % 2 == 1)) ++tenths;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ГБ";
}

SpaceLine describe_space(std::uint64_t required_mb, std::optional<std::uint64_t> free_mb) {
    SpaceLine line;
    line.required = "Требуется: ~" + std::to_string(required_mb) + " МБ";
    if (free_mb) line.free = format_free_space(*free_mb);
    line.low = space_is_low(free_mb, required_mb);
    return line;
}

std::string join_picked_folder(std::string_view picked) {
    return join_path(picked, INSTALL_FOLDER_NAME);
}

std::optional<std::string> parent_folder(std::string_view path) {
    // "D:\Games\" names the folder "D:\Games"; a root stays itself.
    const std::string folder = file_name(path).empty() ? parent_path(path) : std::string(path);
    std::string parent = parent_path(folder);
    // Without the second test a root would be offered as its own parent.
    if (parent.empty() || parent == folder) return std::nullopt;
    return parent;
}

std::string initial_browse_folder(std::string_view folder_text, const PathExists& exists,
                                  const CurrentFolder& current_folder) {
    const std::string text(folder_text);
    // The empty text is ruled out before the callback runs, so exists is never asked about an
    // empty path here.
    if (!text.empty() && exists(text)) return text;
    if (const auto parent = parent_folder(text); parent && !parent->empty() && exists(*parent)) {
        return *parent;
    }
    if (auto current = current_folder(); current && !current->empty()) return *current;
    return ".";
}

std::string status_text_for(const InstallEvent& event) {
    switch (event.kind) {
        case InstallEvent::Kind::Verifying: return "Проверка целостности пакета…";
        case InstallEvent::Kind::Closing: {
            // The subtraction is unsigned, so a done past total would wrap to a huge wait; it
            // counts as no time left instead.
            const std::uint64_t left_ms = event.total > event.done ? event.total - event.done : 0;
            // Rounds up to whole seconds: 1500 ms shows 2 and 1 ms shows 1, so 0 appears only when
            // no time is left.
            return "Закрытие программ, занявших файлы: до " + std::to_string((left_ms + 999) / 1000) + " с…";
        }
        case InstallEvent::Kind::Extracting:
            return "Распаковка файлов: " + std::to_string(event.done) + " из " +
                   std::to_string(event.total);
        case InstallEvent::Kind::Registering: return "Регистрация в системе…";
        case InstallEvent::Kind::Shortcuts: return "Создание ярлыков…";
        case InstallEvent::Kind::Done: return "Готово.";
    }
    return {};
}

float progress_fraction(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return 0.0f;
    return static_cast<float>(done) / static_cast<float>(total);
}

bool should_launch_on_finish(bool launch_after_finish,
                             const std::optional<std::string>& installed_dir) {
    return launch_after_finish && installed_dir.has_value();
}

std::string progress_percent(float fraction) {
    // Clamping keeps the text within 0% and 100%. The small addition stops a product just under a
    // whole number through float error from losing a percent, while 0.999 still reads 99%.
    const float clamped = std::clamp(fraction, 0.0f, 1.0f);
    return std::to_string(static_cast<int>(std::floor(clamped * 100.0f + 1e-4f))) + "%";
}

}  // namespace tamrik
