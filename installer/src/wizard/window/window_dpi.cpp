/*
 * Converts between points and pixels with one factor, DPI / 96, and keeps positions relative to
 * the window's monitor. Reading divides by the factor and leaves fractions; placing multiplies and
 * rounds to whole pixels. A DPI change replaces the factor these conversions share.
 */
#include "wizard/window/window_dpi.h"

#include <cmath>

namespace tamrik {

// Rounds to the nearest pixel, halves away from zero: 33 points at 144 DPI are 49.5 pixels, so 50.
SIZE WindowDpi::pixels(SizePt points) const {
    return SIZE{std::lround(points.width * scale()), std::lround(points.height * scale())};
}

WindowGeometry window_geometry(HWND window, const WindowDpi& dpi) {
    WindowGeometry geometry;
    const float scale = dpi.scale();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& m = monitor.rcMonitor;
        geometry.monitor = SizePt{(m.right - m.left) / scale, (m.bottom - m.top) / scale};
        RECT outer;
        if (GetWindowRect(window, &outer)) {
            // The monitor's origin comes off before scaling: at 144 DPI a left edge of 2220 on a
            // monitor starting at 1920 gives 200 points.
            geometry.outer = OuterRect{PointPt{(outer.left - m.left) / scale, (outer.top - m.top) / scale},
                                       SizePt{(outer.right - outer.left) / scale,
                                              (outer.bottom - outer.top) / scale}};
        }
    }
    RECT client{};
    GetClientRect(window, &client);
    geometry.inner = SizePt{(client.right - client.left) / scale, (client.bottom - client.top) / scale};
    return geometry;
}

void move_on_monitor(HWND window, PointPt position, const WindowDpi& dpi) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    SetWindowPos(window, nullptr, monitor.rcMonitor.left + std::lround(position.x * dpi.scale()),
                 monitor.rcMonitor.top + std::lround(position.y * dpi.scale()), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void apply_dpi_change(HWND window, WindowDpi& dpi, WPARAM wparam, LPARAM lparam) {
    // Stored before the move, because SetWindowPos sends messages at once and their handlers read
    // this DPI.
    dpi.dpi = HIWORD(wparam);
    const auto* suggested = reinterpret_cast<const RECT*>(lparam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tamrik
