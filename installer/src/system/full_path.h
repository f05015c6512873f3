#pragma once
// Paths made absolute and compared the way Windows resolves them, for the
// installer and the uninstaller alike.
#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

// The absolute form of the path against the current folder (GetFullPathNameW:
// "." and ".." resolved, "/" turned into "\"); nothing for an empty path or
// one the system cannot resolve.
std::optional<std::string> absolute_path(const std::string& path);

// Equal as the file system compares names: ordinal, letters without case.
bool same_text_ignoring_case(std::wstring_view a, std::wstring_view b);

// True when both texts name the same file or folder as Windows resolves them:
// absolute, either separator, with or without the long-path prefix, no
// trailing separator, letters without case. An empty text matches nothing.
bool same_path(std::string_view a, std::string_view b);

// True when `path` lies below `folder` as Windows resolves both (not the
// folder itself).
bool is_inside_folder(std::string_view path, std::string_view folder);

}  // namespace tamrik
