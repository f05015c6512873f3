#pragma once
// The folders of the system and of the user's profile that nothing is ever
// installed into, as the system names them (SHGetKnownFolderPath), and the
// check of a folder against them.
#include <string>

#include "engine/folder_policy.h"
#include "system/resolved_path.h"

namespace tamrik {

ProtectedFolders protected_folders();

// True for a drive, share or volume root, the Windows folder or anything
// below it, the Program Files folders and ProgramData themselves, the user's
// profile folder and its well-known folders, and anything in another
// account's profile. The path is made absolute first; a path that cannot be
// made absolute is refused too. Checked under every name the path goes by
// (system/resolved_path.h), so an 8.3 alias, a link or junction, a volume
// name or a substituted drive of such a folder is refused as well.
bool is_refused_install_folder(const std::string& path);
// The same with the system's answer about drives replaced: Wine shows a
// substituted drive as a drive of its own, so tests give that answer.
bool is_refused_install_folder(const std::string& path, const DosDeviceQuery& dos_device);

}  // namespace tamrik
