#pragma once
// The Start-menu program folder and the desktop folder of an installation's
// scope: one answer for the installer that writes the shortcuts, the
// snapshot that keeps them, and the uninstaller that removes them.
//
// The current user's folders are the shell's (FOLDERID_Programs,
// FOLDERID_Desktop): a desktop redirected into a synced or roaming folder is
// where the user sees it, and USERPROFILE\Desktop may then be a folder
// nobody looks at. What the environment still means for shortcuts:
// - FolderSource::Environment (a user's own, unelevated kind of run): the
//   environment's folders (APPDATA\...\Programs, USERPROFILE\Desktop) are
//   the fallback when the shell names no folder, and the place earlier
//   versions wrote to, so the product's names are looked for there too when
//   it is another folder.
// - FolderSource::Shell (an elevated run for the machine): the environment is
//   never read, neither to write nor to remove; without the shell's answer
//   there is no folder.
#include <string>
#include <vector>

#include "common/folder_source.h"
#include "common/install_types.h"

namespace tamrik {

struct ShortcutScope {
    bool all_users = false;
    // For the current user's folders only: the common ones always come
    // from the shell, no variable names them.
    FolderSource source = FolderSource::Environment;
};

// Where the scope's shortcuts are written. All users: the common Start-menu
// programs joined with the product's folder, and the public desktop. The
// current user: the user's Start-menu programs joined with the product's
// folder, and the user's desktop, as the shell names them; by the
// environment, when the shell names none, APPDATA\Microsoft\Windows\Start
// Menu\Programs joined with the product's folder and USERPROFILE\Desktop.
Result<std::string, ShortcutError> start_menu_folder(const ShortcutScope& scope);
Result<std::string, ShortcutError> desktop_folder(const ShortcutScope& scope);

// Every folder the scope's shortcuts may be found in, for removing them: the
// folder above and, for the current user by the environment, the
// environment's folder when it is another one. Empty when none can be named.
std::vector<std::string> start_menu_folders(const ShortcutScope& scope);
std::vector<std::string> desktop_folders(const ShortcutScope& scope);

}  // namespace tamrik
