#pragma once
// Which folders may never be install folders: the root of a drive or share,
// the system's own folders and the folders of the user's profile. Cleaning a
// re-install or an uninstall there would reach into what other programs and
// the system keep. Pure: the protected folders come from the system module
// (system/known_folders.h), the comparison of names from the caller.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

struct ProtectedFolders {
    std::vector<std::string> exact;              // refused themselves; a folder below them is fine
    std::vector<std::string> with_all_below;     // refused with everything below them
};

// Compares two path texts as the file system does (letters without case).
using PathTextsEqual = std::function<bool(std::string_view, std::string_view)>;

// "C:\", "C:", "\\server\share", "\\?\C:\", "\\?\UNC\server\share\" and the like.
// The path is absolute (GetFullPathNameW form).
bool is_drive_or_share_root(std::string_view absolute_path);

// The absolute path without a "\\?\" prefix, with "\" only and without
// trailing separators (a drive root keeps its one).
std::string comparable_path(std::string_view absolute_path);

bool is_refused_install_folder(std::string_view absolute_path, const ProtectedFolders& folders,
                               const PathTextsEqual& equal);

}  // namespace tamrik
