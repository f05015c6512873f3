#pragma once
// The system's own description of a Win32 error code.
#include <cstdint>
#include <string>

namespace tamrik {

// FormatMessageW text without the trailing line break; never fails.
std::string system_message(std::uint32_t code);

// GetLastError() of the calling thread.
std::uint32_t last_error();

}  // namespace tamrik
