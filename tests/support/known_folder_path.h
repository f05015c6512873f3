#pragma once
// A folder as the system names it (SHGetKnownFolderPath), for tests that
// check what is done with the system's own folders.
#include <windows.h>

#include <shlobj.h>

#include <string>

namespace tamrik::test {

// Empty when the system cannot name it.
std::string known_folder_path(REFKNOWNFOLDERID id);

}  // namespace tamrik::test
