#include "setup/registered_installation.h"

#include "engine/registered_folder.h"
#include "setup/extraction.h"
#include "system/full_path.h"
#include "system/known_folders.h"
#include "system/recorded_files.h"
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

std::optional<std::string> installation_elsewhere(bool all_users, const std::string& target) {
    return other_registered_installation(
        registered_install_location(all_users), target,
        {
            [](const std::string& a, const std::string& b) { return same_path(a, b); },
            [](const std::string& folder) { return is_refused_install_folder(folder); },
            [](const std::string& folder) { return inspect_target(folder).held_installation(); },
        });
}

}  // namespace tamrik
