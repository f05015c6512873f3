#pragma once
// The bodies of the wizard's six pages. show_page_body (page_area.h) picks
// one per frame; each draws from the wizard state and changes only its own
// fields. What a page needs of the system comes through the actions.
#include <cstdint>
#include <optional>
#include <string>

#include "wizard/flow/actions.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

void show_welcome_page(const WizardApp& app);
void show_license_page(WizardApp& app);
void show_license_check(bool& license_accepted);

void show_options_page(WizardApp& app, const WizardActions& actions);
// The folder field with `hint` shown while it is empty, and "Обзор…", which
// runs the actions' folder dialog.
void show_folder_row(std::string& folder_text, const std::string& hint, const WizardActions& actions);
void show_space_line(std::uint64_t required_mb, std::optional<std::uint64_t> free_mb);
void show_desktop_check(bool& desktop_shortcut);

// Inside the centred group.
void show_installing_page(const WizardApp& app);
void show_finished_page(const std::optional<std::string>& installed_dir, bool& launch_after_finish);
void show_failed_page(const std::optional<std::string>& error_text, FailureKind kind);

}  // namespace tamrik
