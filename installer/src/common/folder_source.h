#pragma once
// Where a run takes the folders it installs into and writes shortcuts to.
// The environment belongs to the account that started the process, and its
// unelevated half can set it (HKCU\Environment): a run with administrator
// rights for the machine asks the shell instead, so that no one without
// those rights can steer where an administrator's installation writes.
namespace tamrik {

enum class FolderSource {
    // ProgramFiles, APPDATA, USERPROFILE, SystemDrive, for a user's own
    // installation; its shortcut folders are still the shell's, the
    // environment's only where the shell names none (system/shortcut_folders.h).
    Environment,
    Shell,  // SHGetKnownFolderPath, and nothing from the environment
};

// The shell for an elevated all-users run or an elevated copy; the
// environment otherwise. A per-user run keeps the environment even with an
// elevated token: an administrator's own installation is that administrator's.
FolderSource folder_source(bool all_users, bool elevated_copy, bool elevated);

}  // namespace tamrik
