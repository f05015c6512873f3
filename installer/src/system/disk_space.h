#pragma once
// Free space of a volume as the calling user may use it (quotas applied).
#include <cstdint>
#include <optional>
#include <string_view>

namespace tamrik {

// Bytes available to the caller on the volume of root ("C:\"); absent when the
// system cannot tell (no such drive, not ready).
std::optional<std::uint64_t> free_bytes_for_caller(std::string_view root);

}  // namespace tamrik
