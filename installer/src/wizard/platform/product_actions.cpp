/*
 * Fills the wizard's action table with lambdas that pass the app's state to the platform functions
 * and the worker. Results are adapted to the types the table expects, such as an owned string for
 * a refusal or a callable for a started uninstaller.
 */
#include "wizard/platform/product_actions.h"

#include <memory>
#include <optional>
#include <string>

#include "system/file_listing.h"
#include "system/full_path.h"
#include "setup/registered_installation.h"
#include "system/launcher_start.h"
#include "wizard/flow/page_logic.h"
#include "wizard/platform/folder_check.h"
#include "wizard/platform/folder_dialog.h"
#include "wizard/platform/install_facts.h"
#include "wizard/platform/site_link.h"
#include "wizard/worker/worker.h"

namespace tamrik {

namespace {

// The folder dialog, started where the folder text points; the picked folder
// with the install folder's name appended.
std::optional<std::string> browse_for_install_folder(const std::string& folder_text) {
    // Links are followed, so a link whose target is gone does not count as an existing folder.
    const auto exists = [](const std::string& path) { return attributes_following_links(path).has_value(); };
    const auto current_folder = [] { return absolute_path("."); };
    const std::string initial = initial_browse_folder(folder_text, exists, current_folder);
    // The picked folder is the parent: join_picked_folder adds the install folder's name. A
    // cancelled dialog gives nothing.
    if (const auto picked = browse_for_folder(initial)) return join_picked_folder(*picked);
    return std::nullopt;
}

}  // namespace

WizardActions product_actions() {
    WizardActions actions;
    actions.start_installation = [](WizardApp& app) { start_installation(app); };
    actions.launch_installed_launcher = [](const std::string& installed_dir) {
        launch_installed_launcher(installed_dir);
    };
    actions.questions_before_install = [](const WizardApp& app) { return product_install_questions(app); };
    actions.open_product_site = [] { open_product_site(); };
    // Needs app.installed to be set. A failed start returns its error text; a successful one
    // returns a function that waits for the program and gives its exit code.
    actions.start_uninstaller = [](const WizardApp& app) -> std::expected<std::function<int()>, std::string> {
        auto started = start_installed_uninstaller(*app.installed, app.all_users);
        if (!started) return std::unexpected(started.error());
        // std::function needs a copyable callable, so the started program sits behind a shared_ptr
        // and all copies wait on the same one.
        auto program = std::make_shared<StartedProgram>(std::move(*started));
        return [program] { return static_cast<int>(program->wait()); };
    };
    actions.browse_for_install_folder = browse_for_install_folder;
    // Asks the system once per distinct text and scope, not in every frame.
    actions.folder_refusal = [](const WizardApp& app) -> std::optional<std::string> {
        // The view is copied into a string because the action's result owns its text.
        if (const auto reason = folder_refusal(app.folder_text, app.all_users, app.default_folder))
            return std::string(*reason);
        return std::nullopt;
    };
    return actions;
}

}  // namespace tamrik
