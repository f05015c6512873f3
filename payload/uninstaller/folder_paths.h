#pragma once
// Paths compared the way Windows resolves them: made absolute, either
// separator, no trailing separator, letters compared without case.
#include <string>
#include <string_view>

namespace velmora {

// True when both texts name the same file or folder. An empty text matches nothing.
bool same_path(std::string_view a, std::string_view b);

// True when `path` lies below `folder` (not the folder itself).
bool is_inside_folder(std::string_view path, std::string_view folder);

// The folder part of a path ("C:\Games\x.exe" -> "C:\Games"); empty when there is none.
std::string parent_folder(std::string_view path);

}  // namespace velmora
