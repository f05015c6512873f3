/*
 * Works out the zoom at which the wizard's window fits the monitor, and writes the size, position
 * and state requests into the frame's WindowCommands. The fit runs once per WizardApp, with
 * window_fitted as the memory between frames; the maximized guard keeps no state.
 */
#include "wizard/flow/window_fit.h"

#include <algorithm>

namespace tamrik {

// The tighter direction decides, with 72 points of the height held back: 1024x600 gives min(1.42,
// 528 / 540), about 0.98. The window is never enlarged, and never shrunk below 0.55 even if the
// monitor is smaller still.
float fit_zoom(SizePt monitor) {
    const float s = std::min(monitor.width / WIZARD_INNER_SIZE.width,
                             std::max(monitor.height - 72.0f, 1.0f) / WIZARD_INNER_SIZE.height);
    return std::clamp(s, 0.55f, 1.0f);
}

std::optional<float> first_frame_fit(WizardApp& app, std::optional<SizePt> monitor,
                                     std::optional<OuterRect> outer, SizePt inner,
                                     WindowCommands& commands) {
    if (app.window_fitted) return std::nullopt;
    if (!monitor || monitor->width < 1.0f || monitor->height < 1.0f) return std::nullopt;
    // Set only after the size checks, so a frame without a usable monitor size leaves the fit to a
    // later one. A missing outer rectangle does not delay it: the zoom is applied without
    // centring.
    app.window_fitted = true;

    const float zoom = fit_zoom(*monitor);
    SizePt new_inner = inner;
    if (zoom < 0.999f) {
        new_inner = {WIZARD_INNER_SIZE.width * zoom, WIZARD_INNER_SIZE.height * zoom};
        commands.inner_size = new_inner;
    }
    if (outer && monitor->width > 1.0f && monitor->height > 1.0f) {
        // The frame around the inner area keeps its size when the inner size changes.
        const float outer_width = outer->size.width - inner.width + new_inner.width;
        const float outer_height = outer->size.height - inner.height + new_inner.height;
        commands.outer_position = PointPt{(monitor->width - outer_width) / 2.0f,
                                          (monitor->height - outer_height) / 2.0f};
    }
    return zoom < 0.999f ? zoom : 1.0f;
}

void guard_window_state(bool maximized, WindowCommands& commands) {
    if (maximized) commands.leave_maximized = true;
}

}  // namespace tamrik
