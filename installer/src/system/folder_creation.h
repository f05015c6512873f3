#pragma once
// Creating folders with their missing parents, over UTF-8 paths.
#include <string>
#include <vector>

#include "engine/install_types.h"

namespace tamrik {

// Creates the folder and its missing parents; an existing folder counts as
// success. Appends each folder it created, parents first, to `created`.
Result<void, OsError> create_folders(const std::string& path,
                                     std::vector<std::string>* created = nullptr);

}  // namespace tamrik
