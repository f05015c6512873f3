/*
 * Draws the left column: a heading with the version, one row per step label, and a footer with the
 * link to the product's site. The current page is the only state it reads; step_state turns it
 * into done, current or neither for each row, which picks the colours, the mark in the circle and
 * the words for screen readers. The steps and the footer are separate child areas inside the
 * panel, each closed before the next one starts. Pressing the link runs the action passed in.
 */
#include "wizard/chrome/sidebar.h"

#include <cmath>
#include <string>

#include "common/product.h"
#include "wizard/controls/control_registry.h"
#include "wizard/flow/page_steps.h"
#include "wizard/widgets/panels.h"
#include "wizard/widgets/styled_button.h"

namespace tamrik {

namespace {

using ui::px;

// Draws one row by placing the cursor by hand, then leaves it at the start of the next row. `step`
// counts from 0 and must be a valid index into STEP_LABELS.
void show_step_row(WizardPage page, int step) {
    const StepState state = step_state(page, step);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float row_height = px(22);
    const ImVec2 start = ImGui::GetCursorScreenPos();

    // Reserves the circle's square in the layout; the drawing calls that follow take up no space
    // themselves.
    ImGui::Dummy(ImVec2(px(22), row_height));
    const ImVec2 c = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()).GetCenter();
    ImU32 circle = ui::rgba(43, 51, 71, 80);
    if (state == StepState::Current) circle = ui::col(COLOR_ACCENT_LIGHT);
    if (state == StepState::Done) circle = ui::col(multiply(COLOR_ACCENT, 0.55f));
    painter->AddCircleFilled(c, ui::pt(11), circle, 32);
    if (state == StepState::Done) {
        const ImVec2 points[] = {ImVec2(c.x - ui::pt(4.5f), c.y + ui::pt(0.5f)),
                                 ImVec2(c.x - ui::pt(1), c.y + ui::pt(4)),
                                 ImVec2(c.x + ui::pt(4.5f), c.y - ui::pt(3.5f))};
        painter->AddPolyline(points, 3, ui::col(COLOR_TEXT), ImDrawFlags_None, ui::pt(1.8f));
    } else {
        // Steps count from 0 but are shown from 1: step 0 reads "1". A finished step has the tick
        // instead.
        ui::paint_text(painter, c, ui::Anchor::CenterCenter, std::to_string(step + 1), 11,
                       ui::col(state == StepState::Current ? COLOR_TEXT : COLOR_MUTED));
    }

    Rgb label = COLOR_MUTED;
    if (state == StepState::Current) label = COLOR_TEXT;
    if (state == StepState::Done) label = COLOR_BODY;
    const float text_height = ui::text_size(STEP_LABELS[step], 12).y;
    ui::row_gap(8);
    // Centres the text in the row: with a row of 22 and a text of 14 pixels it starts 4 below the
    // row's top.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x,
                                     start.y + std::round((row_height - text_height) / 2)));
    {
        // The guard lasts to the closing brace, so the unlisted count is raised for this label
        // alone. The row is listed once, below, together with its state.
        ui::UnlistedTexts step_label;
        ui::label(STEP_LABELS[step], 12, label);
    }
    // The circle's look, put in words.
    std::string_view spoken_state;
    if (state == StepState::Current) spoken_state = "текущий шаг";
    if (state == StepState::Done) spoken_state = "пройден";
    // Runs from the row's start to the end of the last item, so it covers both circle and label. A
    // step still to come has an empty value.
    ui::accessible_text(STEP_LABELS[step], ImRect(start, ImGui::GetItemRectMax()), spoken_state);
    // The label moved the cursor down, so the next row is measured from this row's start, not from
    // the text's height.
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + row_height + ImGui::GetStyle().ItemSpacing.y));
}

}  // namespace

void show_sidebar(WizardPage page, ImVec2 min, ImVec2 size, const WizardActions& actions) {
    if (!ui::begin_panel("##sidebar", min, size, COLOR_SIDEBAR)) {
        ImGui::EndChild();
        return;
    }
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 max = min + size;
    ui::paint_vertical_gradient(painter, min, max, ui::col(COLOR_SIDEBAR), ui::col(Rgb{13, 10, 22}));
    painter->AddRectFilled(ImVec2(max.x - px(1), min.y), max, ui::col(multiply(COLOR_BORDER, 0.6f)));

    ui::begin_area("##steps", ImVec2(min.x + px(22), min.y + px(26)),
                   ImVec2(max.x - px(22), max.y - px(96)));
    ui::label("Вельмора", 15, COLOR_TEXT);
    ui::label("Лаунчер", 15, COLOR_TEXT);
    ui::label(std::string("v").append(PRODUCT_VERSION), 11, COLOR_MUTED);
    ui::gap(14);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The area has its own draw list; `painter` belongs to the panel around it.
    ImGui::GetWindowDrawList()->AddRectFilled(
        at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + px(1)),
        ui::col(multiply(COLOR_BORDER, 0.6f)));
    ui::gap(16);
    for (int step = 0; step < static_cast<int>(STEP_LABELS.size()); ++step) {
        show_step_row(page, step);
        ui::gap(6);
    }
    ImGui::EndChild();

    ui::begin_area("##footer", ImVec2(min.x + px(16), max.y - px(92)),
                   ImVec2(max.x - px(16), max.y - px(14)));
    const ui::ButtonLook site{ui::opaque(COLOR_TEXT), 12, ui::opaque(COLOR_ACCENT), std::nullopt, ImVec2(0, 36), 18,
                              ImGui::GetContentRegionAvail().x};
    ImGui::SetCursorScreenPos(ImGui::GetCursorScreenPos());
    // The button stands before the test of the action, so it is drawn even when no action is set;
    // a press then does nothing.
    if (ui::styled_button("##site", PRODUCT_SITE_HOST, site, true, std::nullopt, ControlRole::Link,
                          PRODUCT_SITE_URL) &&
        actions.open_product_site) {
        actions.open_product_site();
    }
    ui::gap(10);
    ImGui::EndChild();

    // The panel's own separator line on its right edge.
    painter->AddRectFilled(ImVec2(max.x - px(1), min.y), max, ui::col(COLOR_BORDER));
    ImGui::EndChild();
}

}  // namespace tamrik
