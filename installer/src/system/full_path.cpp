/*
 * Makes paths absolute and compares them without touching the disk. Both comparisons first bring
 * their texts into one spelling through `comparable`, then compare them as UTF-16 by ordinal value
 * without regard to case. A path that cannot be made absolute matches nothing, not even itself.
 */
#include "system/full_path.h"

#include <windows.h>

#include "common/text.h"
#include "engine/folder_policy.h"

namespace tamrik {
namespace {

// The absolute form in the engine's one comparable spelling, as UTF-16.
std::optional<std::wstring> comparable(std::string_view path) {
    const auto absolute = absolute_path(std::string(path));
    if (!absolute) return std::nullopt;
    return to_wide(comparable_path(*absolute));
}

}  // namespace

std::optional<std::string> absolute_path(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const std::wstring wide = to_wide(path);
    // A result of 300 characters makes the first call return 301, and the second, with room for
    // 301, returns 300. The current folder may change between calls and lengthen the result, so
    // there are further tries, but not without end.
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring full(size, L'\0');
        const DWORD n = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (n == 0) return std::nullopt;
        if (n < size) {
            full.resize(n);
            return to_utf8(full);
        }
        size = n;  // the size needed, its terminator included
    }
    return std::nullopt;
}

bool same_path(std::string_view a, std::string_view b) {
    const auto left = comparable(a);
    const auto right = comparable(b);
    return left && right && same_text_ignoring_case(*left, *right);
}

bool is_inside_folder(std::string_view path, std::string_view folder) {
    const auto inner = comparable(path);
    auto outer = comparable(folder);
    if (!inner || !outer) return false;
    // The closing separator keeps "C:\app2\x" out of "C:\app": its first seven characters are
    // "C:\app2", not "C:\app\". A root already ends in one. The size test then rules out the
    // folder itself.
    if (!outer->ends_with(L'\\')) outer->push_back(L'\\');
    return inner->size() > outer->size() &&
           same_text_ignoring_case(std::wstring_view(*inner).substr(0, outer->size()), *outer);
}

bool same_text_ignoring_case(std::wstring_view a, std::wstring_view b) {
    // Lengths are passed because a view need not end in a terminator. Ordinal comparison does not
    // depend on the user's language settings.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace tamrik
