/*
 * Sets variables in the constructor and puts them back in the destructor; saved_ carries the old
 * values between the two.
 */
#include "scoped_environment.h"

#include <windows.h>

#include "common/text.h"

namespace tamrik::test {

ScopedEnvironment::ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
        const std::wstring wide_name = to_wide(name);
        wchar_t old[32768];
        const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), old, 32768);
        // On success the call returns the length without the NUL, but for a buffer too small it
        // returns the size needed, so only 1 to 32767 means old holds the value.
        saved_.emplace_back(wide_name, n > 0 && n < 32768 ? std::optional<std::wstring>(old) : std::nullopt);
        SetEnvironmentVariableW(wide_name.c_str(), value ? to_wide(*value).c_str() : nullptr);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
}

}  // namespace tamrik::test
