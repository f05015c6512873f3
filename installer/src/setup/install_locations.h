#pragma once
// The install locations of this machine: the rules of engine/install_locations.h
// applied to the process environment, the drive's free space, the remembered
// folder in the registry and the embedded payload.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/install_types.h"
#include "engine/install_locations.h"

namespace tamrik {

std::string expand_env_refs(std::string_view text);  // the process environment
std::string default_install_dir(bool all_users);

// The wizard's remembered folder (HKCU vendor key, LastInstallPath).
std::optional<std::string> load_last_install_path();
Result<void, RegistryError> save_last_install_path(std::string_view folder);
// The remembered folder when there is a non-empty one, else the folder of
// the per-user installation Windows lists (registered_installation_folder),
// else the per-user default.
std::string initial_install_dir();

// Free space available to this user on the folder's drive; absent when unknown.
std::optional<std::uint64_t> free_space_mb(std::string_view folder);

// The payload's uncompressed size; REQUIRED_SPACE_FALLBACK_MB when it cannot
// be opened. The payload is not verified for this figure.
std::uint64_t required_space_mb();

}  // namespace tamrik
