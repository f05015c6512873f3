#pragma once
// The sidebar: the product's name and version, the step list, and the link to
// the product's web page (opened through the actions).
#include "wizard/flow/actions.h"
#include "wizard/flow/wizard_app.h"
#include "wizard/widgets/ui.h"

namespace tamrik {

void show_sidebar(WizardPage page, ImVec2 min, ImVec2 size, const WizardActions& actions);

}  // namespace tamrik
