#pragma once
// One frame of the wizard: the whole window described again from WizardApp,
// in a fixed order (fit, guard, close and Escape, worker messages, image,
// theme, title bar, navigation bar, sidebar, page area, question or cancel
// dialog, repaint timer). The window host calls it between the toolkit's
// NewFrame and Render.
#include <optional>

#include "wizard/flow/actions.h"
#include "wizard/flow/window_fit.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

// What the window reports for this frame.
struct FrameInput {
    bool close_requested = false;
    bool escape_pressed = false;
    bool maximized = false;
    std::optional<SizePt> monitor;  // points at the monitor's DPI (no zoom)
    std::optional<OuterRect> outer; // points, relative to the monitor's top-left
    SizePt inner;                   // points at the monitor's DPI (no zoom)
};

struct FrameResult {
    WindowCommands commands;
    std::optional<float> zoom;  // set once, by the first-frame fit
};

FrameResult update(WizardApp& app, const FrameInput& input, const WizardActions& actions);

}  // namespace tamrik
