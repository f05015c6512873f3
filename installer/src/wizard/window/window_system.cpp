/*
 * Looks up newer window-system functions by name at run time and falls back to older calls, so the
 * program still starts where they are absent. Lookups used repeatedly are kept in function-local
 * statics after the first call. The end of the file supplies import pointers for three dwmapi
 * functions, which lets the toolkit's backend link without importing that DLL.
 */
#include "wizard/window/window_system.h"

#include <dwmapi.h>

namespace tamrik {

namespace {

template <typename Fn>
Fn user32_function(const char* name) {
    // GetModuleHandleW adds no reference, and user32.dll is already loaded because this code calls
    // it directly.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

template <typename Fn>
Fn system_function(const wchar_t* dll, const char* name) {
    // The search flag limits the lookup to the system folder, so a DLL of the same name beside the
    // program is not picked up.
    HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return nullptr;  // stays loaded for the process's life otherwise
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

constexpr DWORD CORNER_PREFERENCE_ATTRIBUTE = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr DWORD CORNER_ROUND = 2;                  // DWMWCP_ROUND

}  // namespace

// Tries the newest interface first and stops at the first that settles the matter. It has to run
// before the first window is created, since Windows fixes the process's awareness by then.
void enable_per_monitor_dpi_awareness() {
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    if (auto set_context = user32_function<SetContextFn>("SetProcessDpiAwarenessContext")) {
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, then V1.
        if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
        if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)))) return;
        // Already set (by the manifest): ERROR_ACCESS_DENIED; nothing more to do.
        if (GetLastError() == ERROR_ACCESS_DENIED) return;
    }
    using SetAwarenessFn = HRESULT(WINAPI*)(int);
    if (auto set_awareness = system_function<SetAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness")) {
        set_awareness(2);  // PROCESS_PER_MONITOR_DPI_AWARE
        return;
    }
    // Last resort for systems with neither function: one DPI for the whole process, not one per
    // monitor.
    SetProcessDPIAware();
}

unsigned system_dpi() {
    using GetDpiFn = UINT(WINAPI*)();
    if (const auto get_dpi = user32_function<GetDpiFn>("GetDpiForSystem")) {
        if (const UINT dpi = get_dpi(); dpi != 0) return dpi;
    }
    // The screen's device context gives the DPI where GetDpiForSystem is absent; 96 is used if
    // even that fails.
    HDC dc = GetDC(nullptr);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc != nullptr) ReleaseDC(nullptr, dc);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96u;
}

unsigned window_dpi(HWND window) {
    using GetDpiFn = UINT(WINAPI*)(HWND);
    static const auto get_dpi = user32_function<GetDpiFn>("GetDpiForWindow");
    if (get_dpi != nullptr) {
        // GetDpiForWindow gives 0 for an invalid window, which leads to the device context path
        // below.
        if (const UINT dpi = get_dpi(window); dpi != 0) return dpi;
    }
    HDC dc = GetDC(window);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc != nullptr) ReleaseDC(window, dc);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96u;
}

SIZE outer_size_for_inner(SIZE inner, DWORD style, DWORD ex_style, unsigned dpi) {
    // The inner area starts at 0,0 and the system pushes the edges outwards, so left and top may
    // turn negative. An 800 x 600 area with 8 pixels at the sides and bottom and 31 on top becomes
    // -8,-31,808,608, or 816 x 639.
    RECT rect{0, 0, inner.cx, inner.cy};
    using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust_for_dpi = user32_function<AdjustFn>("AdjustWindowRectExForDpi");
    if (adjust_for_dpi == nullptr || !adjust_for_dpi(&rect, style, FALSE, ex_style, dpi)) {
        // This older call knows nothing of the window's monitor, so it serves only when the
        // DPI-aware one is absent or fails.
        AdjustWindowRectEx(&rect, style, FALSE, ex_style);
    }
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

bool request_round_corners(HWND window) {
    using SetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static const auto set_attribute =
        system_function<SetAttributeFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
    if (set_attribute == nullptr) return false;
    const DWORD preference = CORNER_ROUND;
    // Windows versions that do not know this attribute answer with a failure code, which becomes
    // false here.
    return SUCCEEDED(set_attribute(window, CORNER_PREFERENCE_ATTRIBUTE, &preference,
                                   sizeof preference));
}

}  // namespace tamrik

// The Win32 backend of the toolkit carries an alpha-compositing helper that
// calls three dwmapi functions. The wizard never uses it; these stand-ins
// take the place of the import table entries so dwmapi.dll is not imported.
extern "C" {
// Reports composition as off and fails, so a caller that checks either answer takes the path
// without it. The signature and WINAPI convention must match the real function, because calls
// arrive through a plain pointer.
static HRESULT WINAPI no_dwm_is_composition_enabled(BOOL* enabled) {
    if (enabled != nullptr) *enabled = FALSE;
    return E_NOTIMPL;
}
static HRESULT WINAPI no_dwm_get_colorization_color(DWORD*, BOOL*) { return E_NOTIMPL; }
static HRESULT WINAPI no_dwm_enable_blur_behind_window(HWND, const DWM_BLURBEHIND*) {
    return E_NOTIMPL;
}
// Calls to a DLL-imported function go through a pointer named __imp_ plus the function's name.
// Defining those pointers here satisfies the linker before it turns to an import library.
extern void* __imp_DwmIsCompositionEnabled;
extern void* __imp_DwmGetColorizationColor;
extern void* __imp_DwmEnableBlurBehindWindow;
void* __imp_DwmIsCompositionEnabled = reinterpret_cast<void*>(&no_dwm_is_composition_enabled);
void* __imp_DwmGetColorizationColor = reinterpret_cast<void*>(&no_dwm_get_colorization_color);
void* __imp_DwmEnableBlurBehindWindow = reinterpret_cast<void*>(&no_dwm_enable_blur_behind_window);
}
