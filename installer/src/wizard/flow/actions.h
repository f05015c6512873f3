#pragma once
// The wizard's actions seam: everything the window's drawing code needs from
// the system, as named functions the host fills (the product's own in
// platform/product_actions, stand-ins in the tests). Drawing code calls these
// and nothing of the system: the installation, the launcher, the questions
// about the chosen folder, the product's web page, the folder dialog, the
// folder check and the free-space figure.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/flow/install_questions.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

struct WizardActions {
    // What the buttons start.
    std::function<void(WizardApp&)> start_installation;  // "Установить" after the questions
    std::function<void(const std::string& installed_dir)> launch_installed_launcher;  // "Готово"
    // What "Установить" asks first about the folder text and the wizard's
    // scope (none: nothing is asked).
    std::function<std::vector<InstallQuestion>(const WizardApp& app)> questions_before_install;
    std::function<void()> open_product_site;  // the sidebar's link
    // "Удалить" on Welcome: starts the installation's own uninstaller as the
    // list of programs would (it asks first); gives the wait for its exit
    // code, or why it could not start.
    std::function<std::expected<std::function<int()>, std::string>(const WizardApp& app)> start_uninstaller;
    // "Обзор…": the folder text after the folder dialog; none when nothing was picked.
    std::function<std::optional<std::string>(const std::string& folder_text)> browse_for_install_folder;

    // What the Options page shows, asked while it is drawn: why nothing may
    // be installed into the folder the text names for the wizard's scope
    // (none: it may), and the free MiB on its drive. Both must answer at once
    // (remembered or asked off the thread).
    std::function<std::optional<std::string>(const WizardApp& app)> folder_refusal;
    std::function<std::optional<std::uint64_t>(std::string_view folder)> free_space_mb;
};

// What a decision leaves for the actions to run.
enum class NavEffect { None, StartInstallation, LaunchInstalledLauncher };
void run_effect(WizardApp& app, NavEffect effect, const WizardActions& actions);

// The Options page's verdicts through the actions; an action the host has not
// filled answers "not refused" and "no figure".
std::optional<std::string> folder_refusal(const WizardActions& actions, const WizardApp& app);
std::optional<std::uint64_t> shown_free_space_mb(const WizardActions& actions, std::string_view folder);

}  // namespace tamrik
