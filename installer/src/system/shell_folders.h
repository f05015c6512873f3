#pragma once
// The folders the shell names (SHGetKnownFolderPath), and the folder
// variables of the environment answered from either place.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/folder_source.h"

namespace tamrik {

enum class ShellFolder {
    ProgramFiles,
    RoamingAppData,
    Profile,
    Windows,
    Programs,        // the current user's Start-menu programs
    Desktop,         // the current user's desktop, where it is redirected to
    CommonPrograms,  // the Start-menu programs of every account
    PublicDesktop,
};

// The folder's path; none when the shell does not know it.
std::optional<std::string> shell_folder(ShellFolder folder);

// Answers the folder variables an installation reads (ProgramFiles, APPDATA,
// USERPROFILE, SystemDrive): from the process environment, or from the
// shell. Any other name has no answer from the shell.
std::function<std::optional<std::string>(std::string_view)> folder_lookup(FolderSource source);

}  // namespace tamrik
