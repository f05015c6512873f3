/*
 * Connects the wizard's decisions to the functions the host supplies. Each slot is tested before
 * the call, because calling an empty std::function throws std::bad_function_call.
 */
#include "wizard/flow/actions.h"

namespace tamrik {

void run_effect(WizardApp& app, NavEffect effect, const WizardActions& actions) {
    switch (effect) {
        case NavEffect::None: break;
        case NavEffect::StartInstallation:
            if (actions.start_installation) actions.start_installation(app);
            break;
        case NavEffect::LaunchInstalledLauncher:
            // The folder is tested as well, since it is dereferenced for the call; without one the
            // effect does nothing.
            if (app.installed_dir && actions.launch_installed_launcher)
                actions.launch_installed_launcher(*app.installed_dir);
            break;
    }
}

std::optional<std::string> folder_refusal(const WizardActions& actions, const WizardApp& app) {
    return actions.folder_refusal ? actions.folder_refusal(app) : std::nullopt;
}

std::optional<std::uint64_t> shown_free_space_mb(const WizardActions& actions, std::string_view folder) {
    return actions.free_space_mb ? actions.free_space_mb(folder) : std::nullopt;
}

}  // namespace tamrik
