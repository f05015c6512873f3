/*
 * Works out the default install folder and judges disk space from values passed in.
 * default_install_dir expands a template through expand_env_refs and has a fallback for when the
 * variable it needs has no value. For space, the entry sizes of an archive are summed in bytes and
 * turned into MiB by required_mb_from_bytes; space_is_low takes such a figure, adds the margin and
 * compares it with the free space. Nothing is kept between calls.
 */
#include "engine/install_locations.h"

#include <algorithm>
#include <limits>

#include "common/text.h"

namespace tamrik {

std::string expand_env_refs(std::string_view text, const EnvLookup& lookup) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out.push_back(text[i++]);
            continue;
        }
        const std::size_t close = text.find('%', i + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(i));  // no closing "%": the rest stays as written
            break;
        }
        // The name and both percent signs are consumed together, so "%%A%" keeps "%%" as text,
        // then copies "A" and the lone last "%".
        const std::string_view name = text.substr(i + 1, close - i - 1);
        const std::optional<std::string> value =
            name.empty() ? std::nullopt : lookup(name);
        if (value) out.append(*value);
        else out.append(text.substr(i, close - i + 1));
        i = close + 1;
    }
    return out;
}

std::string default_install_dir(bool all_users, const EnvLookup& lookup) {
    if (all_users) {
        const std::string base = lookup("ProgramFiles") ? expand_env_refs(ALL_USERS_TEMPLATE, lookup)
                                                        : std::string(PROGRAM_FILES_FALLBACK);
        return join_path(base, INSTALL_FOLDER_NAME);
    }
    std::string expanded = expand_env_refs(PER_USER_TEMPLATE, lookup);
    // A reference still in the text means SystemDrive had no value. The profile folder then stands
    // in, which gives "C:\Users\Default\Games\Tamrik Launcher" when USERPROFILE has none either.
    if (expanded.find("%SystemDrive%") == std::string::npos) return expanded;
    const std::string base = lookup("USERPROFILE").value_or(std::string(PROFILE_FALLBACK));
    return join_path(join_path(base, "Games"), INSTALL_FOLDER_NAME);
}

std::string space_root(std::string_view folder) {
    if (folder.size() >= 2 && folder[1] == ':') {
        const char letter = folder[0];
        if (letter >= 'a' && letter <= 'z') return std::string(1, char(letter - 'a' + 'A')) + ":\\";
        if (letter >= 'A' && letter <= 'Z') return std::string(1, letter) + ":\\";
    }
    return "C:\\";
}

std::uint64_t bytes_to_mb(std::uint64_t bytes) { return bytes / BYTES_PER_MB; }

std::uint64_t required_mb_from_bytes(std::uint64_t total_bytes) {
    if (total_bytes == 0) return REQUIRED_SPACE_FALLBACK_MB;
    // The division rounds down, so 300 KiB would come out as 0 MiB without the floor of 1.
    return std::max<std::uint64_t>(bytes_to_mb(total_bytes), 1);
}

std::uint64_t required_space_mb(const ZipArchive& archive) {
    constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < archive.entry_count(); ++i) {
        const auto entry = archive.entry(i);
        if (!entry) continue;  // an unreadable entry does not count
        // Comparing with the room left keeps the unsigned sum from wrapping: a huge total stays at
        // the maximum instead of turning small.
        total = entry->size > MAX - total ? MAX : total + entry->size;
    }
    return required_mb_from_bytes(total);
}

std::uint64_t required_space_mb(std::span<const std::byte> zip_bytes) {
    const auto archive = ZipArchive::open_memory(zip_bytes);
    return archive ? required_space_mb(*archive) : REQUIRED_SPACE_FALLBACK_MB;
}

bool space_is_low(std::optional<std::uint64_t> free_mb, std::uint64_t required_mb) {
    // Unknown free space does not count as low. With 100 MiB required, 132 are needed: 131 free is
    // low, 132 is not.
    if (!free_mb) return false;
    // Saturate: a requirement near the maximum must not wrap into "enough".
    const std::uint64_t needed = required_mb > std::numeric_limits<std::uint64_t>::max() -
                                                   LOW_SPACE_MARGIN_MB
                                     ? std::numeric_limits<std::uint64_t>::max()
                                     : required_mb + LOW_SPACE_MARGIN_MB;
    return *free_mb < needed;
}

}  // namespace tamrik
