#pragma once
// Opens the setup wizard's window and runs its event loop until it closes.
// Exit code 0 after a successful installation, 2 after a failed one (the
// Failed page) or when the window could not be started (then "error: GUI
// wizard failed: <layer>: <reason>" is on standard error and in a message
// box), 4 when the user left before anything was installed (wizard_exit_code).
#include "common/wizard_settings.h"

namespace tamrik {

// With LaunchPlace::FirstProcess the Finish button does not start the
// launcher; the run then ends with LAUNCH_HANDOVER_EXIT_CODE instead of 0.
int run_wizard(const WizardSettings& settings);

struct WizardActions;

// The same with the frame mode and the button actions given: the wizard's own
// title bar when `is_windows_11`, the system's frame otherwise.
int run_wizard_with(bool is_windows_11, const WizardActions& actions, const WizardSettings& settings = {});

}  // namespace tamrik
