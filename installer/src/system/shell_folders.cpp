/*
 * Answers where the system's and the user's folders are. shell_folder asks the shell for a known
 * folder, and folder_lookup hands out a function that resolves variable names either through it or
 * from the environment, so callers use both sources alike.
 */
#include "system/shell_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "common/text.h"
#include "system/environment.h"

namespace tamrik {
namespace {

REFKNOWNFOLDERID id_of(ShellFolder folder) {
    switch (folder) {
        case ShellFolder::ProgramFiles: return FOLDERID_ProgramFiles;
        case ShellFolder::RoamingAppData: return FOLDERID_RoamingAppData;
        case ShellFolder::Profile: return FOLDERID_Profile;
        case ShellFolder::Windows: return FOLDERID_Windows;
        case ShellFolder::Programs: return FOLDERID_Programs;
        case ShellFolder::Desktop: return FOLDERID_Desktop;
        case ShellFolder::CommonPrograms: return FOLDERID_CommonPrograms;
        case ShellFolder::PublicDesktop: return FOLDERID_PublicDesktop;
    }
    return FOLDERID_Windows;
}

// Names are matched exactly, case included; a name outside these four has no value.
std::optional<std::string> from_shell(std::string_view variable) {
    if (variable == "ProgramFiles") return shell_folder(ShellFolder::ProgramFiles);
    if (variable == "APPDATA") return shell_folder(ShellFolder::RoamingAppData);
    if (variable == "USERPROFILE") return shell_folder(ShellFolder::Profile);
    if (variable == "SystemDrive") {
        // The drive the system runs from, as "C:".
        auto windows = shell_folder(ShellFolder::Windows);
        // "C:\Windows" gives "C:", while a path without a drive letter gives nothing.
        if (!windows || windows->size() < 2 || (*windows)[1] != ':') return std::nullopt;
        return windows->substr(0, 2);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> shell_folder(ShellFolder folder) {
    PWSTR path = nullptr;
    std::optional<std::string> result;
    // KF_FLAG_DONT_VERIFY returns the path even when the folder does not exist yet.
    if (SUCCEEDED(SHGetKnownFolderPath(id_of(folder), KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr &&
        *path != L'\0')
        result = to_utf8(path);
    // The shell requires this release even after a failed call; a null pointer is ignored.
    CoTaskMemFree(path);
    return result;
}

std::function<std::optional<std::string>(std::string_view)> folder_lookup(FolderSource source) {
    if (source == FolderSource::Shell) return from_shell;
    return env_var;
}

}  // namespace tamrik
