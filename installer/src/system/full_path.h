#pragma once
// Paths made absolute the way Windows resolves them.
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

// True when both texts name the same folder as Windows resolves them
// (absolute, either separator, no trailing separator, letters without case).
bool same_folder(const std::string& a, const std::string& b);

}  // namespace tamrik
