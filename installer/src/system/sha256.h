#pragma once
// SHA-256 through the system's cryptography (CNG). bcrypt.dll is loaded from
// System32 at run time: it is not among the DLLs Windows always takes from
// there, so importing it would let a planted copy beside the program load.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tamrik {

using Sha256Digest = std::array<std::uint8_t, 32>;

// One pass over the bytes in place; nothing when CNG is unavailable or fails.
std::optional<Sha256Digest> sha256(std::span<const std::byte> data);

}  // namespace tamrik
