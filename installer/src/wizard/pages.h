#pragma once
// What the window's frame calls on the pages and the installation worker.
// The frame includes only this header: keep these declarations reachable from
// here (directly or through the headers that define them).
#include <string>

#include "wizard/wizard_app.h"

namespace tamrik {

// Draws the current page's body inside the page area's scroll region.
void show_page_body(WizardApp& app);

// The "Установить" button's action: switches to Installing and starts the worker.
void start_installation(WizardApp& app);

// Takes every waiting worker message and applies it; run at the start of a frame.
void apply_worker_messages(WizardApp& app);

// Starts the installed launcher from the folder an installation reported;
// failures are ignored.
void launch_installed_launcher(const std::string& installed_dir);

}  // namespace tamrik
