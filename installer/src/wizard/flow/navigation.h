#pragma once
// The navigation bar by page: which buttons it offers, when "Установить" is
// blocked, and what a pressed button does (the questions before installing
// included).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "wizard/flow/actions.h"
#include "wizard/flow/window_commands.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

enum class ButtonStyle { Primary, Secondary };
enum class NavAction { ToWelcome, ToLicense, ToOptions, Install, Finish, Close, EditOptions, Retry, Remove };

struct NavButton {
    std::string_view label;
    ButtonStyle style;
    bool enabled;
    NavAction action;
    bool is_default;  // Enter's button: the way on, or out on the Failed page
};

// The cancel link "Отмена" leads the bar on Welcome, License and Options.
bool shows_cancel_link(WizardPage page);
// The Installing page shows a muted "…" instead of buttons.
bool shows_busy_label(WizardPage page);

// The verdict on the folder text: too little space on its drive, or a folder
// nothing may be installed into.
bool install_blocked(std::optional<std::uint64_t> free_mb, std::uint64_t required_mb, bool folder_refused);
// The bar's buttons from the right edge leftwards. `install_blocked` only
// matters on Options.
std::vector<NavButton> nav_buttons(const WizardApp& app, bool install_blocked);

NavEffect apply_nav_action(WizardApp& app, NavAction action, WindowCommands& commands);
// A button of the bar pressed: the page changes, and what the button starts
// runs through the actions; "Установить" first asks what the chosen folder
// calls for.
void press_nav_button(WizardApp& app, NavAction action, const WizardActions& actions,
                      WindowCommands& commands);

// After an installation the user let close the programs holding its files:
// the launcher is started again from the new files, once, and the Finished
// page's box no longer asks to start a second one.
NavEffect restart_closed_launcher(WizardApp& app);

}  // namespace tamrik
