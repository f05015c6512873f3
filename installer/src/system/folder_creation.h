#pragma once
// Creating folders with their missing parents, over UTF-8 paths.
#include <string>
#include <vector>

#include "common/install_types.h"

namespace tamrik {

// Creates the folder and its missing parents; an existing folder counts as
// success. Appends each folder it created, parents first, to `created`. With
// an access list (SDDL), each folder it creates gets that list instead of the
// parent's inherited one.
Result<void, OsError> create_folders(const std::string& path, std::vector<std::string>* created = nullptr,
                                     const std::string* access_list = nullptr);

}  // namespace tamrik
