/*
 * Answers path questions by bringing both texts to one absolute form and comparing them as text,
 * so the files and folders need not exist. A text that has no such form matches nothing.
 * parent_folder stands apart: it cuts the text as given, without making it absolute.
 */
#include "folder_paths.h"

#include <windows.h>

#include <optional>

#include "text.h"

namespace velmora {
namespace {

// Absolute form without the long-path prefix, backslashes only, without
// trailing separators; none for an empty or unresolvable text.
std::optional<std::wstring> comparable(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const std::wstring wide = tamrik::to_wide(utf8);
    // The first call returns the length with the terminating null, the second the length without
    // it; n >= needed therefore means the path no longer fitted.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    const DWORD n = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) return std::nullopt;
    full.resize(n);
    for (auto& c : full)
        if (c == L'/') c = L'\\';
    // The longer prefix is tested first because the shorter one matches it too:
    // "\\?\UNC\srv\share" becomes "\\srv\share", "\\?\C:\x" becomes "C:\x".
    if (full.starts_with(L"\\\\?\\UNC\\")) full = L"\\\\" + full.substr(8);
    else if (full.starts_with(L"\\\\?\\")) full = full.substr(4);
    while (!full.empty() && full.back() == L'\\') full.pop_back();
    if (full.empty()) return std::nullopt;
    return full;
}

bool equal_ignoring_case(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

bool same_path(std::string_view a, std::string_view b) {
    const auto left = comparable(a);
    const auto right = comparable(b);
    return left && right && equal_ignoring_case(*left, *right);
}

bool is_inside_folder(std::string_view path, std::string_view folder) {
    const auto inner = comparable(path);
    const auto outer = comparable(folder);
    // Keeps the index below in range and asks for at least one character after the separator.
    if (!inner || !outer || inner->size() <= outer->size() + 1) return false;
    // The separator test keeps "C:\Games2\x" from counting as inside "C:\Games": at index 8 it has
    // "2".
    return (*inner)[outer->size()] == L'\\' &&
           equal_ignoring_case(std::wstring_view(*inner).substr(0, outer->size()), *outer);
}

std::string parent_folder(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    if (slash == std::string_view::npos) return {};
    // Keep the root's separator: the parent of "C:\x" is "C:\".
    if (slash == 2 && path.size() > 1 && path[1] == ':') return std::string(path.substr(0, 3));
    return std::string(path.substr(0, slash));
}

}  // namespace velmora
