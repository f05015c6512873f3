#pragma once
// The true Windows version, not the one compatibility shims report.
#include <cstdint>

namespace tamrik {

// Windows 11 is version 10.0 with build 22000 or later.
constexpr bool is_windows_11_version(std::uint32_t major, std::uint32_t build) {
    return major > 10 || (major == 10 && build >= 22000);
}

// False when the version cannot be read.
bool is_windows_11();

}  // namespace tamrik
