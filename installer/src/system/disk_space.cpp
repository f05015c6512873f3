#include "system/disk_space.h"

#include <windows.h>

#include "common/text.h"

namespace tamrik {

std::optional<std::uint64_t> free_bytes_for_caller(std::string_view root) {
    ULARGE_INTEGER available{};
    // Only the caller's share is asked for; the reason of a failure is of no use.
    if (!GetDiskFreeSpaceExW(to_wide(root).c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return available.QuadPart;
}

}  // namespace tamrik
