#pragma once
// The installer's run from parsed arguments to exit code: help, argument
// errors, the elevation gate, then the console installation or the wizard.
#include <functional>
#include <string>
#include <vector>

#include "elevation.h"

namespace tamrik {

struct AppHooks {
    // The wizard lives in its own library; the executable passes its entry in.
    std::function<int()> run_wizard;
    // Stand-ins for tests; the defaults ask the system.
    std::function<bool()> is_elevated = is_process_elevated;
    ElevatedStarter start_elevated = start_elevated_with_shell;
};

int run_app(const std::vector<std::string>& args, const AppHooks& hooks);

}  // namespace tamrik
