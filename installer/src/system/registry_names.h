#pragma once
// Key paths and value names the installer writes, one definition each.
#include <cstdint>
#include <string_view>

namespace tamrik {

// Below HKEY_CURRENT_USER, or HKEY_LOCAL_MACHINE for an all-users installation.
inline constexpr std::string_view UNINSTALL_KEY_PATH =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora";
// Always below HKEY_CURRENT_USER.
inline constexpr std::string_view VENDOR_KEY_PATH = "Software\\Orlend Studio\\Velmora";

inline constexpr std::string_view VALUE_DISPLAY_NAME = "DisplayName";
inline constexpr std::string_view VALUE_DISPLAY_VERSION = "DisplayVersion";
inline constexpr std::string_view VALUE_PUBLISHER = "Publisher";
inline constexpr std::string_view VALUE_INSTALL_LOCATION = "InstallLocation";
inline constexpr std::string_view VALUE_DISPLAY_ICON = "DisplayIcon";
inline constexpr std::string_view VALUE_UNINSTALL_STRING = "UninstallString";
inline constexpr std::string_view VALUE_QUIET_UNINSTALL_STRING = "QuietUninstallString";
inline constexpr std::string_view VALUE_START_MENU_DIR = "StartMenuDir";
inline constexpr std::string_view VALUE_URL_INFO_ABOUT = "URLInfoAbout";
inline constexpr std::string_view VALUE_NO_MODIFY = "NoModify";
inline constexpr std::string_view VALUE_NO_REPAIR = "NoRepair";
inline constexpr std::string_view VALUE_ESTIMATED_SIZE = "EstimatedSize";
inline constexpr std::string_view VALUE_LAST_INSTALL_PATH = "LastInstallPath";

// What Windows shows as the installed size, in KiB (120 MiB); fixed, not measured.
inline constexpr std::uint32_t ESTIMATED_SIZE_KB = 122880;

}  // namespace tamrik
