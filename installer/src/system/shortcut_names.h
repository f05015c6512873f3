#pragma once
// Where the shortcuts go and what they are called.
#include <array>
#include <string_view>

namespace tamrik {

// The program folder in the user's Start menu; the uninstall entry records
// this name as StartMenuDir.
inline constexpr std::string_view START_MENU_FOLDER_NAME = "Вельмора";
// Joined to APPDATA, in this order, before START_MENU_FOLDER_NAME.
inline constexpr std::array<std::string_view, 4> START_MENU_PROGRAMS = {
    "Microsoft", "Windows", "Start Menu", "Programs"};
inline constexpr std::string_view DESKTOP_FOLDER_NAME = "Desktop";  // joined to USERPROFILE

inline constexpr std::string_view LAUNCHER_SHORTCUT_NAME = "Вельмора Лаунчер.lnk";
inline constexpr std::string_view UNINSTALL_SHORTCUT_NAME = "Удалить Вельмора.lnk";
inline constexpr std::string_view DESKTOP_SHORTCUT_NAME = "Вельмора.lnk";

// Names earlier versions of the product used; removed where new ones are written.
inline constexpr std::array<std::string_view, 2> LEGACY_SHORTCUT_NAMES = {
    "Tamrik Launcher.lnk", "Удалить Tamrik Launcher.lnk"};

}  // namespace tamrik
