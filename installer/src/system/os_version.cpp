/*
 * Asks ntdll for the version of the running system and leaves the decision to the header's
 * constexpr test; a step that fails gives false.
 */
#include "system/os_version.h"

#include <windows.h>

namespace tamrik {

bool is_windows_11() {
    // RtlGetVersion is not shimmed by the application manifest's compatibility list.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return false;
    auto fn = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (fn == nullptr) return false;
    OSVERSIONINFOW info{};
    // RtlGetVersion reads the size to tell which structure it was given, so it is set before the
    // call.
    info.dwOSVersionInfoSize = sizeof info;
    if (fn(&info) != 0) return false;
    return is_windows_11_version(info.dwMajorVersion, info.dwBuildNumber);
}

}  // namespace tamrik
