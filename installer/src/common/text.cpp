/*
 * Converts between UTF-8 and UTF-16 and takes Windows paths apart purely as text, without asking
 * the file system. The conversions never fail: malformed input becomes U+FFFD, so a caller that
 * must not lose anything checks with is_valid_utf16 before to_utf8. The path helpers share
 * templates for narrow and wide text, and both measure the root first so that it is never cut.
 */
#include "common/text.h"

#include <cstdint>

namespace tamrik {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Above U+FFFF the value is split into two surrogates: U+1F600 less 0x10000 is 0xF600, giving
// 0xD83D and 0xDE00.
void append_utf16(std::wstring& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

// The lead byte tells the length and each later byte carries six bits: U+0416 becomes D0 96.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_high(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

template <typename Char>
bool is_separator(Char c) { return c == Char('\\') || c == Char('/'); }

// Length of the root: a drive ("C:") or a share's server ("\\server"), then
// the separators that follow it.
template <typename Char>
std::size_t root_length(std::basic_string_view<Char> path) {
    // "C:\a" gives 3, "\\server\share" gives 9, "\a" gives 1 and a relative path 0. The share's
    // name is not part of the root.
    std::size_t n = 0;
    if (path.size() >= 2 && path[1] == Char(':')) {
        n = 2;
    } else if (path.size() >= 3 && is_separator(path[0]) && is_separator(path[1]) && !is_separator(path[2])) {
        n = 2;
        while (n < path.size() && !is_separator(path[n])) ++n;
    }
    while (n < path.size() && is_separator(path[n])) ++n;
    return n;
}

template <typename Char>
std::basic_string_view<Char> parent_of(std::basic_string_view<Char> path) {
    const std::size_t root = root_length(path);
    // A bare root is its own parent, so a loop that climbs must stop when the path no longer
    // changes.
    if (root == path.size()) return path;
    // "C:\a\b" gives "C:\a", and "C:\a" gives "C:\" because the root keeps its separator. A path
    // that ends in separators loses only those: "C:\a\" gives "C:\a".
    std::size_t end = path.size();
    if (!is_separator(path[end - 1])) {
        while (end > root && !is_separator(path[end - 1])) --end;
    }
    while (end > root && is_separator(path[end - 1])) --end;
    return path.substr(0, end);
}

template <typename Char>
std::basic_string_view<Char> last_part(std::basic_string_view<Char> path) {
    const std::size_t root = root_length(path);
    // Empty for a bare root or a path that ends in a separator.
    std::size_t start = path.size();
    while (start > root && !is_separator(path[start - 1])) --start;
    return path.substr(start);
}

}  // namespace

std::wstring to_wide(std::string_view s) {
    std::wstring out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        // The smallest value that needs this length; it rejects overlong forms, so C0 AF does not
        // decode to a slash but gives two replacements.
        char32_t min = 0;
        if (b0 < 0x80) { len = 1; cp = b0; }
        else if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
        else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
        else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
        else { out.push_back(static_cast<wchar_t>(REPLACEMENT)); ++i; continue; }
        if (i + len > s.size()) { out.push_back(static_cast<wchar_t>(REPLACEMENT)); ++i; continue; }
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(static_cast<wchar_t>(REPLACEMENT));
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        append_utf16(out, cp);
        i += len;
    }
    return out;
}

std::string to_utf8(std::wstring_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (is_high(c) && i + 1 < s.size() && is_low(s[i + 1])) {
            // Reverses append_utf16; the low half is consumed together with the high one.
            append_utf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
            ++i;
        } else if (is_high(c) || is_low(c)) {
            append_utf8(out, REPLACEMENT);
        } else {
            append_utf8(out, static_cast<char32_t>(static_cast<std::uint16_t>(c)));
        }
    }
    return out;
}

// Every high surrogate must be followed at once by a low one, and no low one may stand alone;
// empty text is valid.
bool is_valid_utf16(std::wstring_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (is_high(s[i])) {
            if (i + 1 >= s.size() || !is_low(s[i + 1])) return false;
            ++i;
        } else if (is_low(s[i])) {
            return false;
        }
    }
    return true;
}

std::string parent_path(std::string_view path) { return std::string(parent_of(path)); }
std::wstring parent_path(std::wstring_view path) { return std::wstring(parent_of(path)); }
// The result points into the argument's characters and must not outlive them, unlike parent_path,
// which returns a copy.
std::string_view file_name(std::string_view path) { return last_part(path); }
std::wstring_view file_name(std::wstring_view path) { return last_part(path); }

std::string join_path(std::string_view left, std::string_view right) {
    std::string out(left);
    // An empty left side adds no separator, so a relative right side does not turn into a rooted
    // path.
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out.push_back('\\');
    out.append(right);
    return out;
}

// Bytes outside A to Z must match exactly, so Cyrillic names that differ in case are unequal.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace tamrik
