#include "system/screen_presence.h"

#include <windows.h>

#include <string>

namespace tamrik {
namespace {

bool window_station_is_visible() {
    USEROBJECTFLAGS flags{};
    DWORD needed = 0;
    // When the system cannot say, the window is tried.
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, &needed))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool running_under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Wine names the desktop's display device on the desktop window; the
// device's key records the driver that serves it, and has none when Wine
// fell back to its null driver for want of a display.
bool wine_has_display_driver() {
    const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(
        GetPropW(GetDesktopWindow(), L"__wine_display_device_guid")));
    wchar_t guid[64] = {};
    if (atom == 0 || GlobalGetAtomNameW(atom, guid, static_cast<int>(std::size(guid))) == 0) return true;
    const std::wstring key = L"System\\CurrentControlSet\\Control\\Video\\{" + std::wstring(guid) + L"}\\0000";
    HKEY device = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &device) != ERROR_SUCCESS)
        return true;  // a Wine that keeps no such key: the window is tried
    const LSTATUS status = RegQueryValueExW(device, L"GraphicsDriver", nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(device);
    return status != ERROR_FILE_NOT_FOUND;
}

}  // namespace

std::optional<std::string> why_no_screen() {
    if (!window_station_is_visible()) return "no visible desktop in this session";
    if (running_under_wine() && !wine_has_display_driver()) return "no display";
    return std::nullopt;
}

}  // namespace tamrik
