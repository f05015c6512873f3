#include "wizard/wizard_entry.h"

#include <windows.h>

#include <string>

#include "common/exit_codes.h"

#include "system/os_version.h"
#include "wizard/frame.h"
#include "wizard/platform/product_actions.h"
#include "wizard/window/start_failure.h"
#include "wizard/window/window_host.h"
#include "wizard/window/window_system.h"

namespace tamrik {

int run_wizard(const WizardSettings& settings) {
    WizardActions actions = product_actions();
    bool launch_requested = false;
    // In the elevated copy the launcher would run as the administrator; the
    // first process starts it with the user's own rights instead.
    if (settings.launch_place == LaunchPlace::FirstProcess)
        actions.launch_installed_launcher = [&launch_requested](const std::string&) { launch_requested = true; };
    const int exit_code = run_wizard_with(is_windows_11(), actions, settings);
    return wizard_copy_exit_code(exit_code, launch_requested);
}

int run_wizard_with(bool is_windows_11, const WizardActions& actions, const WizardSettings& settings) {
    // The manifest asks for this too; set here as well so the window is never
    // stretched by the system whatever the manifest says.
    enable_per_monitor_dpi_awareness();
    // A drive without a disk (an empty card reader) fails its call instead of
    // raising the system's "no disk" box over the wizard.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);
    auto host = WindowHost::open(is_windows_11, actions, settings);
    if (!host) {
        report_start_failure(host.error());
        return EXIT_FAILED;
    }
    return (*host)->run();
}

}  // namespace tamrik
