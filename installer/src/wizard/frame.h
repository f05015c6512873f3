#pragma once
// One frame of the wizard: the whole window described again from WizardApp,
// in a fixed order (fit, guard, close and Escape, worker messages, image,
// theme, title bar, navigation bar, sidebar, page area, question or cancel
// dialog, repaint timer). The window host calls it between the toolkit's
// NewFrame and Render.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wizard/flow.h"
#include "wizard/wizard_app.h"

namespace tamrik {

// What the window reports for this frame.
struct FrameInput {
    bool close_requested = false;
    bool escape_pressed = false;
    bool maximized = false;
    bool fullscreen = false;
    std::optional<SizePt> monitor;  // points at the monitor's DPI (no zoom)
    std::optional<OuterRect> outer; // points, relative to the monitor's top-left
    SizePt inner;                   // points at the monitor's DPI (no zoom)
};

struct FrameResult {
    WindowCommands commands;
    std::optional<float> zoom;  // set once, by the first-frame fit
};

// What the Install and Finish buttons start: the installation worker and the
// installed launcher; and what Install asks first about the chosen folder
// (none: nothing is asked). The GUI tests hand in stand-ins.
struct WizardActions {
    std::function<void(WizardApp&)> start_installation;
    std::function<void(const std::string& installed_dir)> launch_installed_launcher;
    std::function<std::vector<InstallQuestion>(const WizardApp& app)> questions_before_install;
};
WizardActions product_actions();

FrameResult update(WizardApp& app, const FrameInput& input, const WizardActions& actions);

}  // namespace tamrik
