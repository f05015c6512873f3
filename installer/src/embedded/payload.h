#pragma once
// The payload archive embedded in the executable's read-only data, its
// expected SHA-256 digest and the integrity check.
#include <cstddef>
#include <span>
#include <string_view>

#include "common/install_types.h"
#include "engine/archive.h"

namespace tamrik {

std::span<const std::byte> payload_zip();
std::string_view payload_digest_hex();

// SHA-256 of the bytes as 64 lower-case hex characters, compared exactly.
Result<void, PayloadError> verify_payload_bytes(std::span<const std::byte> bytes,
                                                std::string_view expected_hex);
Result<void, PayloadError> verify_payload();

Result<ZipArchive, ZipError> open_payload_archive();

}  // namespace tamrik
