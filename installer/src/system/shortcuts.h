#pragma once
// The launcher's and uninstaller's shortcuts in the Start menu and, on
// request, on the desktop of the installation's scope: the current user's
// for a per-user installation, every account's for an all-users one
// (system/shortcut_folders.h).
#include <string>
#include <string_view>

#include "common/install_types.h"
#include "system/shortcut_folders.h"

namespace tamrik {

// Each gives the full path of the saved .lnk file.
Result<std::string, ShortcutError> create_start_menu_shortcut(const ShortcutScope& scope,
                                                              std::string_view launcher_path);
Result<std::string, ShortcutError> create_uninstall_shortcut(const ShortcutScope& scope,
                                                             std::string_view uninstaller_path);
Result<std::string, ShortcutError> create_desktop_shortcut(const ShortcutScope& scope,
                                                           std::string_view launcher_path);

// Deletes the shortcut names of earlier versions from the folder; silent.
void remove_legacy_shortcuts(std::string_view folder);

// Writes one .lnk through IShellLinkW and IPersistFile: target, its folder as
// working directory, the product name as description, the target's first
// icon. COM is entered apartment-threaded for this call only.
Result<void, ShortcutError> create_shell_link(std::string_view link_path,
                                              std::string_view target_path);

}  // namespace tamrik
