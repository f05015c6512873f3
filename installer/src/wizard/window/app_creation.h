#pragma once
// Builds the wizard's state once the window exists, before the first frame.
#include <windows.h>

#include "wizard/flow/wizard_app.h"
#include "common/wizard_settings.h"

namespace tamrik {

// Rounds the window's corners on Windows 11, reads the starting folder and the
// space the payload needs, and returns the WizardApp with its initial values.
WizardApp create_wizard_app(HWND window, bool is_windows_11, const WizardSettings& settings);

}  // namespace tamrik
