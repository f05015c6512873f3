#pragma once
// The product's entry in the Windows list of installed programs: which hives
// hold one for a given folder, and removing it.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/registry_names.h"

namespace velmora {

enum class Hive { CurrentUser, LocalMachine };

// "HKEY_CURRENT_USER\Software\...\Velmora", for messages.
std::string entry_display_path(Hive hive);

// InstallLocation of the entry in that hive; none when the key or value is
// missing or not a string.
std::optional<std::string> read_install_location(Hive hive);

// The hives, current user first, whose entry records this folder.
std::vector<Hive> hives_installed_at(const std::string& folder);

// Deletes the key with everything below it; a missing key counts as deleted.
// The error is the Windows status.
std::expected<void, std::uint32_t> delete_uninstall_entry(Hive hive);

}  // namespace velmora
