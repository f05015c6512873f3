#pragma once
// Where the product goes by default and whether the payload fits on the
// chosen drive, as rules over the values given; setup/install_locations.h
// applies them to this machine. Space figures are whole MiB, rounded down.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/install_types.h"
#include "engine/archive.h"

namespace tamrik {

inline constexpr std::uint64_t LOW_SPACE_MARGIN_MB = 32;
inline constexpr std::uint64_t REQUIRED_SPACE_FALLBACK_MB = 6;
inline constexpr std::uint64_t BYTES_PER_MB = 1024 * 1024;

inline constexpr std::string_view INSTALL_FOLDER_NAME = "Tamrik Launcher";
inline constexpr std::string_view PER_USER_TEMPLATE = "%SystemDrive%\\Games\\Tamrik Launcher";
inline constexpr std::string_view ALL_USERS_TEMPLATE = "%ProgramFiles%";
inline constexpr std::string_view PROFILE_FALLBACK = "C:\\Users\\Default";
// Used when ProgramFiles is unusable, so that the unexpanded reference never
// becomes a folder name below the current directory.
inline constexpr std::string_view PROGRAM_FILES_FALLBACK = "C:\\Program Files";

// An environment variable's value when it is set and valid Unicode.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Replaces each "%name%" by the variable's value; unknown names, "%%" and a
// "%" without a closing one stay as written. Values are not expanded again.
std::string expand_env_refs(std::string_view text, const EnvLookup& lookup);

std::string default_install_dir(bool all_users, const EnvLookup& lookup);

// The drive root whose space a folder text names: "X:\" for a text starting
// with a letter and a colon, "C:\" for anything else.
std::string space_root(std::string_view folder);
std::uint64_t bytes_to_mb(std::uint64_t bytes);

// Uncompressed size of the archive's entries, from its directory only.
std::uint64_t required_space_mb(const ZipArchive& archive);
// The same for archive bytes; REQUIRED_SPACE_FALLBACK_MB when they cannot be
// opened.
std::uint64_t required_space_mb(std::span<const std::byte> zip_bytes);
// MiB for a byte total: the fallback for 0, at least 1 otherwise.
std::uint64_t required_mb_from_bytes(std::uint64_t total_bytes);

bool space_is_low(std::optional<std::uint64_t> free_mb, std::uint64_t required_mb);

}  // namespace tamrik
