/*
 * Turns a Win32 error code into UTF-8 text for messages.
 */
#include "system/win_error.h"

#include <windows.h>

#include "common/text.h"

namespace tamrik {

std::string system_message(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and stores its address in buffer, hence the cast and the
    // LocalFree below. Inserts such as %1 stay as written, because no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) return "unknown error";
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return to_utf8(text);
}

std::uint32_t last_error() { return GetLastError(); }

}  // namespace tamrik
