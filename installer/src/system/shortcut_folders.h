#pragma once
// The Start-menu program folder and the desktop folder of an installation's
// scope: one answer for the installer that writes the shortcuts, the
// snapshot that keeps them, and the uninstaller that removes them.
#include <string>

#include "common/folder_source.h"
#include "common/install_types.h"

namespace tamrik {

struct ShortcutScope {
    bool all_users = false;
    // For the current user's folders only: the common ones always come
    // from the shell, no variable names them.
    FolderSource source = FolderSource::Environment;
};

// All users: the common Start-menu programs joined with the product's
// folder, and the public desktop. The current user by the environment:
// APPDATA\Microsoft\Windows\Start Menu\Programs joined with the product's
// folder, and USERPROFILE\Desktop. The current user by the shell: the user's
// Start-menu programs and desktop as the shell names them.
Result<std::string, ShortcutError> start_menu_folder(const ShortcutScope& scope);
Result<std::string, ShortcutError> desktop_folder(const ShortcutScope& scope);

}  // namespace tamrik
