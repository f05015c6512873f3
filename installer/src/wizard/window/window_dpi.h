#pragma once
// The window's DPI and the conversions between the points the wizard thinks
// in and the pixels of the window system: sizes, the window's geometry for
// the frame, placement on the monitor, and the system's move on a DPI change.
#include <windows.h>

#include <optional>

#include "wizard/flow/window_commands.h"

namespace tamrik {

struct WindowDpi {
    unsigned dpi = 96;  // 96 = 100 %

    float scale() const { return static_cast<float>(dpi) / 96.0f; }
    SIZE pixels(SizePt points) const;
};

// The monitor, the outer rectangle and the client area of a window in points
// at its DPI (no zoom); monitor and outer rectangle relative to the monitor.
struct WindowGeometry {
    std::optional<SizePt> monitor;
    std::optional<OuterRect> outer;
    SizePt inner;
};
WindowGeometry window_geometry(HWND window, const WindowDpi& dpi);

// Moves the window's outer top-left corner to `position` points from the
// top-left of the monitor it is on.
void move_on_monitor(HWND window, PointPt position, const WindowDpi& dpi);

// WM_DPICHANGED: takes the new DPI and the rectangle the system suggests for it.
void apply_dpi_change(HWND window, WindowDpi& dpi, WPARAM wparam, LPARAM lparam);

}  // namespace tamrik
