#include "system/std_output.h"

#include <windows.h>

#include <algorithm>

#include "common/text.h"

namespace tamrik {
namespace {

HANDLE g_console_output = nullptr;

// Usable: open, and of a kind a write can reach (a handle left over from a
// console the process is not attached to is of no known kind).
bool is_usable(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    SetLastError(NO_ERROR);
    return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

HANDLE target_of(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (is_usable(handle)) return handle;
    return g_console_output;
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

void write_all(DWORD which, std::string_view bytes) {
    HANDLE handle = target_of(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    if (is_console(handle)) {
        // A console shows UTF-16 whatever its code page.
        std::wstring_view text;
        const std::wstring wide = to_wide(bytes);
        text = wide;
        while (!text.empty()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
            if (!WriteConsoleW(handle, text.data(), chunk, &written, nullptr) || written == 0) return;
            text.remove_prefix(written);
        }
        return;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
}

}  // namespace

// WriteFile goes straight to the handle: there is no buffer to flush.
void write_stdout(std::string_view utf8) { write_all(STD_OUTPUT_HANDLE, utf8); }
void write_stderr(std::string_view utf8) { write_all(STD_ERROR_HANDLE, utf8); }

bool stdout_reaches_anything() { return target_of(STD_OUTPUT_HANDLE) != nullptr; }
bool stderr_reaches_anything() { return target_of(STD_ERROR_HANDLE) != nullptr; }

void use_console_for_missing_outputs(void* console_output) {
    g_console_output = is_usable(console_output) ? static_cast<HANDLE>(console_output) : nullptr;
}

}  // namespace tamrik
