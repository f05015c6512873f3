/*
 * Lays out the page area and draws the current page in it. show_page_area opens the outer panel,
 * places a scrolling child inside its margins and calls show_page_body there. That function picks
 * the body by app.page and hands the actions on to the Options page alone.
 */
#include "wizard/pages/page_area.h"

#include <algorithm>

#include "wizard/pages/page_bodies.h"
#include "wizard/widgets/panels.h"

namespace tamrik {

using ui::px;

void show_page_area(WizardApp& app, const WizardActions& actions, ImVec2 min, ImVec2 size) {
    if (!ui::begin_panel("##central", min, size, COLOR_WINDOW)) {
        // ImGui wants EndChild after BeginChild whatever it returned, so the early exit closes the
        // panel too.
        ImGui::EndChild();
        return;
    }
    const ImVec2 max = min + size;
    ImGui::SetCursorScreenPos(ImVec2(min.x + px(32), min.y + px(18)));
    // Subtracts 32 points on the left and 28 on the right: at scale 1 a panel 600 wide leaves 540.
    // The floor of 1 is needed because ImGui reads a child size of 0 or less as relative to the
    // remaining space.
    const ImVec2 area(std::max(max.x - px(28) - (min.x + px(32)), 1.0f),
                      std::max(max.y - px(4) - (min.y + px(18)), 1.0f));
    // The page scrolls vertically when it is taller than the area.
    ImGui::BeginChild("##page", area, false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NavFlattened);
    show_page_body(app, actions);
    ImGui::EndChild();
    ImGui::EndChild();
}

void show_page_body(WizardApp& app, const WizardActions& actions) {
    switch (app.page) {
        case WizardPage::Welcome: show_welcome_page(app); return;
        case WizardPage::License: show_license_page(app); return;
        case WizardPage::Options: show_options_page(app, actions); return;
        case WizardPage::Installing:
        case WizardPage::Finished:
        case WizardPage::Failed: break;
    }
    // The last three pages stack their items from the top, each centred.
    ImGui::BeginGroup();
    switch (app.page) {
        case WizardPage::Installing: show_installing_page(app); break;
        case WizardPage::Finished: show_finished_page(app.installed_dir, app.launch_after_finish); break;
        case WizardPage::Failed: show_failed_page(app.error_text, app.failure_kind); break;
        default: break;
    }
    ImGui::EndGroup();
}

}  // namespace tamrik
