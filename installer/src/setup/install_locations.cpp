/*
 * Supplies the process environment, the drive and the embedded payload to the overloads that hold
 * the rules.
 */
#include "setup/install_locations.h"

#include "embedded/payload.h"
#include "system/disk_space.h"
#include "system/environment.h"

namespace tamrik {

std::string expand_env_refs(std::string_view text) { return expand_env_refs(text, env_var); }

std::string default_install_dir(bool all_users) { return default_install_dir(all_users, env_var); }

std::optional<std::uint64_t> free_space_mb(std::string_view folder) {
    // An unknown size stays absent instead of becoming 0, which would look like a full drive.
    const auto bytes = free_bytes_for_caller(space_root(folder));
    if (!bytes) return std::nullopt;
    return bytes_to_mb(*bytes);
}

std::uint64_t required_space_mb() {
    const auto archive = open_payload_archive();
    return archive ? required_space_mb(*archive) : REQUIRED_SPACE_FALLBACK_MB;
}

}  // namespace tamrik
