#pragma once
// The bodies of the wizard's six pages. show_page_body (pages.h) picks one per
// frame; each draws from the wizard state and changes only its own fields.
#include <optional>
#include <string>

#include "wizard/wizard_app.h"

namespace tamrik {

void show_welcome_page(const WizardApp& app);
void show_license_page(WizardApp& app);
void show_license_check(bool& license_accepted);

void show_options_page(WizardApp& app);
void show_folder_row(std::string& folder_text, const std::string& hint);
void show_space_line(const std::string& folder_text, std::uint64_t required_mb);
void show_desktop_check(bool& desktop_shortcut);
// The "Обзор…" button's action: the folder dialog, started where the folder
// text points, and the picked folder with the install folder's name appended.
void browse_for_install_folder(std::string& folder_text);

// Inside the centred group.
void show_installing_page(const WizardApp& app);
void show_finished_page(const std::optional<std::string>& installed_dir, bool& launch_after_finish);
void show_failed_page(const std::optional<std::string>& error_text);

}  // namespace tamrik
