#pragma once
// The installer's run from parsed arguments to exit code: help, argument
// errors, the elevation gate, then the console installation or the wizard.
#include <functional>
#include <string>
#include <vector>

#include "common/launch_handover.h"
#include "common/wizard_settings.h"
#include "system/elevation.h"

namespace tamrik {

// The first process's side of the hand-over: starts the launcher of the
// all-users installation Windows lists (where the copy's wizard installs), with this
// process's rights and the folder as working directory; silent on failure.
// The folder is read back from the uninstall entry and checked like any
// registered folder, never taken from the copy.
void start_registered_launcher();

struct AppHooks {
    // The wizard lives in its own library; the executable passes its entry in.
    std::function<int(const WizardSettings&)> run_wizard;
    // Stand-ins for tests; the defaults ask the system.
    std::function<bool()> is_elevated = is_process_elevated;
    ElevatedStarter start_elevated = start_elevated_with_shell;
    std::function<void()> start_handed_over_launcher = start_registered_launcher;
};

int run_app(const std::vector<std::string>& args, const AppHooks& hooks);

}  // namespace tamrik
