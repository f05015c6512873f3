#include "system/full_path.h"

#include <windows.h>

#include "text.h"

namespace tamrik {

std::optional<std::string> absolute_path(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const std::wstring wide = to_wide(path);
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring full(size, L'\0');
        const DWORD n = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (n == 0) return std::nullopt;
        if (n < size) {
            full.resize(n);
            return to_utf8(full);
        }
        size = n;  // the size needed, its terminator included
    }
    return std::nullopt;
}

bool same_folder(const std::string& a, const std::string& b) {
    const auto comparable = [](const std::string& path) -> std::optional<std::wstring> {
        auto absolute = absolute_path(path);
        if (!absolute) return std::nullopt;
        std::wstring wide = to_wide(*absolute);
        while (wide.size() > 3 && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
        return wide;
    };
    const auto left = comparable(a);
    const auto right = comparable(b);
    return left && right && same_text_ignoring_case(*left, *right);
}

bool same_text_ignoring_case(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace tamrik
