#pragma once
// The folder of this product's installation that Windows lists in a scope,
// when an installation without a given folder may go there again.
#include <optional>
#include <string>

namespace tamrik {

// The uninstall entry's InstallLocation (HKCU, or HKLM for all users) when it
// is a plain absolute folder, not refused, holding this product's record.
std::optional<std::string> registered_installation_folder(bool all_users);

// The folder of another installation the scope's entry names, which an
// installation into `target` leaves in place (other_registered_installation).
std::optional<std::string> installation_elsewhere(bool all_users, const std::string& target);

}  // namespace tamrik
