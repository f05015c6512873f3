#pragma once
// Removal of single entries by path, for what lies outside an install folder
// (shortcuts and their folders). The entry is opened as itself: a link goes
// as the link, never what it points to. Inside the install folder every
// removal goes through InstallFolder (install_folder.h).
#include <string>

#include "common/install_types.h"

namespace tamrik {

// Removes one entry that is not a folder: a file, or a link as the link.
// Success when the entry is gone afterwards (or was never there).
Result<void, OsError> remove_file(const std::string& path);

// Removes one folder, opened as itself, when it is empty; a link in its
// place stays. Returns true when it is gone afterwards (or was never there).
bool remove_empty_folder(const std::string& path);

}  // namespace tamrik
