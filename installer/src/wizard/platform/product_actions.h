#pragma once
// The product's own actions for the wizard's seam (flow/actions.h): the
// engine's installation on a worker thread, the installed launcher, the
// questions about the chosen folder, the web page, the folder dialog and the
// folder check. The free-space figure is the window host's (its probe).
#include "wizard/flow/actions.h"

namespace tamrik {

WizardActions product_actions();

}  // namespace tamrik
