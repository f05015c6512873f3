#pragma once
// The folder of this product's installation that Windows lists in a scope,
// when an installation without a given folder may go there again.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "engine/registered_folder.h"
#include "system/program_start.h"

namespace tamrik {

// The uninstall entry's InstallLocation (HKCU, or HKLM for all users) when it
// is a plain absolute folder, not refused, holding this product's record.
std::optional<std::string> registered_installation_folder(bool all_users);

// The folder of another installation the scope's entry names, which an
// installation into `target` leaves in place (other_registered_installation).
std::optional<std::string> installation_elsewhere(bool all_users, const std::string& target);

// The scope's registered installation with the version the list shows.
std::optional<InstalledProduct> installed_product(bool all_users);

// Starts the installation's uninstaller as the list of programs starts it
// (UninstallString: "<folder>\uninstall.exe" --uninstall, which asks first),
// once the scope's entry still names that folder and the folder still holds
// the installation. The error is a sentence for the wizard's page.
std::expected<StartedProgram, std::string> start_installed_uninstaller(const InstalledProduct& installed,
                                                                       bool all_users);

}  // namespace tamrik
