#pragma once
// The folders of the system and of the user's profile that nothing is ever
// installed into, as the system names them (SHGetKnownFolderPath), and the
// check of a folder against them.
#include <string>

#include "engine/folder_policy.h"

namespace tamrik {

ProtectedFolders protected_folders();

// True for a drive or share root, the Windows folder or anything below it,
// the Program Files folders and ProgramData themselves, the user's profile
// folder and its well-known folders. The path is made absolute first; a path
// that cannot be made absolute is refused too.
bool is_refused_install_folder(const std::string& path);

}  // namespace tamrik
