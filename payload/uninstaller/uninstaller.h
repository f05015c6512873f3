#pragma once
// The uninstallation of the installation this program belongs to: the folder
// it runs from, recorded by an uninstall entry under the current user or the
// machine.
#include <string>
#include <vector>

#include "uninstall_args.h"

namespace velmora {

// Exit codes, as scripts and Windows read them.
inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_BAD_ARGUMENTS = 1;
inline constexpr int EXIT_FAILED = 2;
inline constexpr int EXIT_DECLINED = 3;  // the question or the elevation prompt refused, or no rights

// Names the installer gives the shortcuts of an installation.
inline constexpr std::string_view START_MENU_FOLDER_NAME = "Вельмора";
inline constexpr std::string_view LAUNCHER_SHORTCUT_NAME = "Вельмора Лаунчер.lnk";
inline constexpr std::string_view UNINSTALL_SHORTCUT_NAME = "Удалить Вельмора.lnk";
inline constexpr std::string_view DESKTOP_SHORTCUT_NAME = "Вельмора.lnk";

// The folders the installer creates empty for the launcher's data. They are
// user data once they hold anything; empty ones are removed with the rest.
inline constexpr std::string_view INSTALLER_DATA_FOLDERS[] = {"game", "screenshots"};

// Runs the whole uninstallation; `args` are the arguments as given, handed on
// unchanged to an elevated copy. Gives the exit code.
int run_uninstall(const UninstallRequest& request, const std::vector<std::string>& args);

}  // namespace velmora
