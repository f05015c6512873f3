/*
 * Draws the body of the wizard's current page: Welcome, License and Options draw and return from
 * the first switch, while the other three break out to a second switch whose drawing is wrapped in
 * one ImGui group.
 */
#include "wizard/pages.h"

#include "wizard/page_bodies.h"
#include "wizard/ui.h"

namespace tamrik {

void show_page_body(WizardApp& app) {
    switch (app.page) {
        case WizardPage::Welcome: show_welcome_page(app); return;
        case WizardPage::License: show_license_page(app); return;
        case WizardPage::Options: show_options_page(app); return;
        case WizardPage::Installing:
        case WizardPage::Finished:
        case WizardPage::Failed: break;
    }
    // The last three pages stack their items from the top, each centred.
    ImGui::BeginGroup();
    switch (app.page) {
        case WizardPage::Installing: show_installing_page(app); break;
        case WizardPage::Finished: show_finished_page(app.installed_dir, app.launch_after_finish); break;
        case WizardPage::Failed: show_failed_page(app.error_text); break;
        default: break;
    }
    ImGui::EndGroup();
}

}  // namespace tamrik
