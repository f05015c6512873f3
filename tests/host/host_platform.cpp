// The few platform functions that the pure modules' neighbours reference,
// for the host build: the environment through the C library, and no drives
// and no embedded payload, which a Linux process does not have.
#include <cstdlib>
#include <string>

#include "engine/payload.h"
#include "system/disk_space.h"
#include "system/environment.h"

namespace tamrik {

std::optional<std::string> env_var(std::string_view name) {
    if (name.empty() || name.find('=') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::uint64_t> free_bytes_for_caller(std::string_view) { return std::nullopt; }

Result<ZipArchive, ZipError> open_payload_archive() {
    ZipError missing;
    missing.kind = ZipError::Kind::FileNotFound;
    return std::unexpected(missing);
}

}  // namespace tamrik
