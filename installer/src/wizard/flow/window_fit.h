#pragma once
// The window's size: the one-time fit to the monitor and the guard that keeps
// the fixed-size window in its normal state.
#include <optional>

#include "wizard/flow/window_commands.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

inline constexpr SizePt WIZARD_INNER_SIZE{720, 540};
inline constexpr SizePt WIZARD_MIN_INNER_SIZE{380, 290};

// The zoom that fits the window to a monitor of this size (points).
float fit_zoom(SizePt monitor);

// The one-time fit, tried every frame until it has run: nothing while the
// monitor size is unknown or below 1; else marks the window fitted, returns the
// zoom to draw with and asks for the zoomed inner size and the centred position.
// Centring uses the outer size the window will have after the resize.
std::optional<float> first_frame_fit(WizardApp& app, std::optional<SizePt> monitor,
                                     std::optional<OuterRect> outer, SizePt inner,
                                     WindowCommands& commands);

// Asks the window back to its normal state when it is maximized.
void guard_window_state(bool maximized, WindowCommands& commands);

}  // namespace tamrik
