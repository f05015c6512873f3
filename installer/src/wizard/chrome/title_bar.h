#pragma once
// The wizard's own title bar, drawn where the window has no system frame:
// the product icon and title, minimize and close. Pressing anywhere left of
// the buttons starts moving the window.
#include "wizard/flow/window_commands.h"
#include "wizard/flow/wizard_app.h"
#include "wizard/widgets/ui.h"

namespace tamrik {

void show_title_bar(WizardApp& app, ImVec2 size, WindowCommands& commands);

}  // namespace tamrik
