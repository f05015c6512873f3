/*
 * Asks Windows for the path of the running executable, with a buffer that grows until the path
 * fits.
 */
#include "system/process_path.h"

#include <windows.h>

#include "common/text.h"

namespace tamrik {

std::optional<std::wstring> own_exe_path_wide() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        // A path that was cut off fills the buffer, so only a smaller count proves it complete.
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        // Doubling runs 260, 520 and so on to 33280, beyond the longest path Windows supports.
        if (buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> own_exe_path() {
    const auto wide = own_exe_path_wide();
    if (!wide) return std::nullopt;
    return to_utf8(*wide);
}

}  // namespace tamrik
