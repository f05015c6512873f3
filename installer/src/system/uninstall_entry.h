#pragma once
// Records the product in the Windows list of installed programs.
#include <optional>
#include <string>
#include <string_view>

#include "common/install_types.h"

namespace tamrik {

// Creates or opens the uninstall key (HKCU, or HKLM for all users) and writes
// its twelve values in order, stopping at the first failure. Values written
// before a failure stay; the key is never emptied.
Result<void, RegistryError> register_uninstall(std::string_view install_dir, bool all_users);

// InstallLocation of the entry already there in that hive; none without one.
std::optional<std::string> registered_install_location(bool all_users);

// The scope's entry's DisplayVersion, as text; none without an entry or value.
std::optional<std::string> registered_display_version(bool all_users);

}  // namespace tamrik
