#pragma once
// The page area right of the sidebar: the current page's body in a region
// that scrolls when the page is taller than the area.
#include "wizard/flow/actions.h"
#include "wizard/flow/wizard_app.h"
#include "wizard/widgets/ui.h"

namespace tamrik {

void show_page_area(WizardApp& app, const WizardActions& actions, ImVec2 min, ImVec2 size);

// Draws the current page's body inside the page area's scroll region.
void show_page_body(WizardApp& app, const WizardActions& actions);

}  // namespace tamrik
