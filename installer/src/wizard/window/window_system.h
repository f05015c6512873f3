#pragma once
// Window-system functions that not every Windows version has, looked up at
// run time with a fallback: per-monitor DPI and the window manager's rounded
// corners. dwmapi.dll is loaded from the system folder, never imported.
#include <windows.h>

namespace tamrik {

// Per-monitor DPI awareness (v2 where the system has it) for the process, so
// the system never stretches the window; the manifest says the same.
void enable_per_monitor_dpi_awareness();

// The system's DPI, for sizing a window before it exists (96 = 100 %).
unsigned system_dpi();

// The DPI the window is drawn at (96 = 100 %).
unsigned window_dpi(HWND window);

// The outer rectangle of a window with these styles whose inner area is
// `inner` pixels at `dpi`.
SIZE outer_size_for_inner(SIZE inner, DWORD style, DWORD ex_style, unsigned dpi);

// Asks the window manager for rounded corners; false when it refuses.
bool request_round_corners(HWND window);

}  // namespace tamrik
