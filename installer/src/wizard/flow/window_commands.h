#pragma once
// Sizes and places in points, and what one frame asks of the window in the
// order the host carries it out after the frame.
#include <optional>

namespace tamrik {

struct SizePt {
    float width = 0;
    float height = 0;
    friend bool operator==(const SizePt&, const SizePt&) = default;
};
struct PointPt {
    float x = 0;
    float y = 0;
    friend bool operator==(const PointPt&, const PointPt&) = default;
};
struct OuterRect {
    PointPt position;
    SizePt size;
};

struct WindowCommands {
    bool cancel_close = false;     // refuse the close request of this frame
    bool close = false;            // ask the window to close (the close rules run again)
    bool minimize = false;
    bool leave_maximized = false;
    bool start_drag = false;       // the window follows the pointer until release
    std::optional<SizePt> inner_size;       // points
    std::optional<PointPt> outer_position;  // points, relative to the monitor's top-left
    std::optional<int> repaint_after_ms;
};

}  // namespace tamrik
