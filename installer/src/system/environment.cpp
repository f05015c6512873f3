#include "system/environment.h"

#include <windows.h>

#include "common/text.h"

namespace tamrik {

std::optional<std::string> env_var(std::string_view name) {
    if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos)
        return std::nullopt;
    const std::wstring wide_name = to_wide(name);
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                static_cast<DWORD>(value.size()));
        if (n == 0) {
            // Zero is also the length of a variable set to an empty value.
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (n < value.size()) {
            value.resize(n);
            break;
        }
        value.resize(n);  // n counts the terminator when the buffer was too small
    }
    if (!is_valid_utf16(value)) return std::nullopt;
    return to_utf8(value);
}

}  // namespace tamrik
