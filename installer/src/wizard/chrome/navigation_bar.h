#pragma once
// The navigation bar along the window's bottom: the cancel link, the busy
// mark while installing, and the page's buttons (flow/navigation decides
// which, and what they do).
#include "wizard/flow/actions.h"
#include "wizard/flow/window_commands.h"
#include "wizard/flow/wizard_app.h"
#include "wizard/widgets/ui.h"

namespace tamrik {

void show_navigation_bar(WizardApp& app, ImVec2 min, ImVec2 size, const WizardActions& actions,
                         WindowCommands& commands);

}  // namespace tamrik
