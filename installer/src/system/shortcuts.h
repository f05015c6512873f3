#pragma once
// The launcher's and uninstaller's shortcuts in the current user's Start menu
// and, on request, on the desktop. Always per-user: the folders come from
// APPDATA and USERPROFILE, also for an all-users installation.
#include <string>
#include <string_view>

#include "engine/install_types.h"

namespace tamrik {

// Each gives the full path of the saved .lnk file.
Result<std::string, ShortcutError> create_start_menu_shortcut(std::string_view launcher_path);
Result<std::string, ShortcutError> create_uninstall_shortcut(std::string_view uninstaller_path);
Result<std::string, ShortcutError> create_desktop_shortcut(std::string_view launcher_path);

// Deletes the shortcut names of earlier versions from the folder; silent.
void remove_legacy_shortcuts(std::string_view folder);

// Writes one .lnk through IShellLinkW and IPersistFile: target, its folder as
// working directory, the product name as description, the target's first
// icon. COM is entered apartment-threaded for this call only.
Result<void, ShortcutError> create_shell_link(std::string_view link_path,
                                              std::string_view target_path);

}  // namespace tamrik
