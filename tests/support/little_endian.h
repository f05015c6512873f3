#pragma once
// Little-endian fields of binary formats (icons, version records), read at a
// byte offset the caller has already checked.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tamrik::test {

inline std::uint32_t le32(std::span<const std::byte> data, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, data.data() + offset, 4);
    return value;
}

inline std::uint16_t le16(std::span<const std::byte> data, std::size_t offset) {
    std::uint16_t value = 0;
    std::memcpy(&value, data.data() + offset, 2);
    return value;
}

}  // namespace tamrik::test
