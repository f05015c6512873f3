#include "wizard/window/app_creation.h"

#include "setup/install_locations.h"
#include "engine/registered_folder.h"
#include "setup/registered_installation.h"
#include "system/logging.h"
#include "system/shell_folders.h"
#include "wizard/window/window_system.h"

#include <spdlog/spdlog.h>

namespace tamrik {

namespace {

// An installation for all users starts at the machine's registered
// installation or the machine's default; the folder remembered in the
// account's own key is a per-user choice and is not offered there.
std::string initial_folder(const WizardApp& app) {
    if (!app.all_users) return initial_install_dir();
    return initial_folder_choice(std::nullopt, registered_installation_folder(true), app.default_folder);
}

}  // namespace

WizardApp create_wizard_app(HWND window, bool is_windows_11, const WizardSettings& settings) {
    // PNG decoding is built in (the image registry decodes on first use).
    if (is_windows_11 && window != nullptr && !request_round_corners(window)) {
        logger_for("window")->debug("rounded corners refused by the window manager");
    }
    WizardApp app;
    app.all_users = settings.all_users;
    app.folders = settings.folders;
    // Welcome's first frame already says what is installed where.
    app.installed = installed_product(app.all_users);
    app.native_frame = !is_windows_11;
    app.page = WizardPage::Welcome;
    return app;
}

void fill_options_facts(WizardApp& app, const WizardSettings& settings) {
    app.default_folder = default_install_dir(settings.all_users, folder_lookup(settings.folders));
    app.folder_text = initial_folder(app);
    app.required_mb = required_space_mb();
    logger_for("window")->info(std::string("wizard installs for ") + (app.all_users ? "all users" : "this user") +
                               ", default folder " + app.default_folder);
}

}  // namespace tamrik
