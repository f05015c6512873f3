#pragma once
// Builds the wizard's state once the window exists: what the first frame
// shows before it, the Options page's facts after it.
#include <windows.h>

#include "wizard/flow/wizard_app.h"
#include "common/wizard_settings.h"

namespace tamrik {

// Rounds the window's corners on Windows 11 and returns the WizardApp on its
// first page, with what that page draws.
WizardApp create_wizard_app(HWND window, bool is_windows_11, const WizardSettings& settings);

// Reads what the Options page shows (the scope's default folder, the
// starting folder, the space the payload needs); no earlier page needs it.
void fill_options_facts(WizardApp& app, const WizardSettings& settings);

}  // namespace tamrik
