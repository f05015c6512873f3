/*
 * Passes the install location registered for the all_users choice to the folder check with two
 * tests: whether the folder is refused and whether it holds an install record.
 */
#include "engine/registered_installation.h"

#include "engine/recorded_files.h"
#include "engine/registered_folder.h"
#include "system/known_folders.h"
#include "system/uninstall_entry.h"

namespace tamrik {

std::optional<std::string> registered_installation_folder(bool all_users) {
    return usable_registered_folder(
        registered_install_location(all_users),
        {
            [](const std::string& folder) { return is_refused_install_folder(folder); },
            [](const std::string& folder) { return read_install_record(folder).has_value(); },
        });
}

}  // namespace tamrik
