#include <algorithm>

#include "wizard/flow/page_steps.h"
#include "wizard/controls/control_registry.h"
#include "wizard/pages/page_bodies.h"
#include "wizard/flow/page_logic.h"
#include "wizard/pages/page_widgets.h"

namespace tamrik {

namespace {

using page::px;

constexpr Rgb COLOR_PROGRESS_TRACK{26, 32, 48};

void show_progress_bar(float fraction) {
    const float width = std::min(std::round(ImGui::GetContentRegionAvail().x * 0.8f), px(380));
    page::center_next(width);
    ImGui::Dummy(ImVec2(width, px(6)));
    const ImRect bar(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // Named by the page's heading, the bar has no label of its own.
    ui::accessible_item(ControlRole::ProgressBar, INSTALLING_HEADING, progress_percent(fraction), bar);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    painter->AddRectFilled(bar.Min, bar.Max, ui::col(COLOR_PROGRESS_TRACK), ui::pt(3));
    if (fraction <= 0.0f) return;
    const ImVec2 fill_max(bar.Min.x + bar.GetWidth() * std::min(fraction, 1.0f), bar.Max.y);
    const ImU32 left = ui::col(COLOR_ACCENT_DARK);
    const ImU32 right = ui::col(COLOR_ACCENT_LIGHT);
    painter->AddRectFilledMultiColor(bar.Min, fill_max, left, right, right, left);
}

constexpr float STATUS_TEXT_SIZE = 12;

// Every text the status line can show: noted on the page's first frame, the
// glyphs go into the font atlas at once, instead of one rebuild of the whole
// atlas for each step whose text brings a new letter while the work runs.
void note_status_texts() {
    for (const InstallEvent& event : {InstallEvent::verifying(), InstallEvent::extracting(0, 0),
                                      InstallEvent::registering(), InstallEvent::shortcuts(),
                                      InstallEvent::finished()})
        ui::note_text(status_text_for(event), STATUS_TEXT_SIZE);
    ui::note_text("0123456789", STATUS_TEXT_SIZE);
}

}  // namespace

void show_installing_page(const WizardApp& app) {
    note_status_texts();
    ui::gap(60);
    page::centered_label(INSTALLING_HEADING, 20, ui::col(COLOR_TEXT));
    ui::gap(20);
    show_progress_bar(progress_fraction(app.progress_done, app.progress_total));
    ui::gap(12);
    page::centered_label(app.status_text, STATUS_TEXT_SIZE, ui::col(COLOR_MUTED));
}

}  // namespace tamrik
