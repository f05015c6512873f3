/*
 * Draws the window's own caption and reports what the user did with it. Dragging and minimizing
 * are only noted as flags in the window commands, for the caller to carry out; closing goes
 * through request_close, which gets the app as well. The strip is split at one x position: left of
 * it a press starts a drag, right of it stand two click areas of equal width.
 */
#include "wizard/chrome/title_bar.h"

#include "common/product.h"
#include "wizard/controls/control_registry.h"
#include "wizard/flow/closing.h"
#include "wizard/widgets/panels.h"

namespace tamrik {

using ui::px;

void show_title_bar(WizardApp& app, ImVec2 size, WindowCommands& commands) {
    if (!ui::begin_panel("##title-bar", ImVec2(0, 0), size, COLOR_WINDOW)) {
        ImGui::EndChild();
        return;
    }
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // Taken from the window, as the draw list and the mouse test both work in screen coordinates.
    const ImVec2 min = ImGui::GetWindowPos();
    const ImVec2 max = min + size;
    const float middle = (min.y + max.y) * 0.5f;
    painter->AddRectFilled(min, max, ui::col(COLOR_WINDOW));

    // Pressing anywhere left of the buttons starts moving the window. Sensed
    // by hand rather than as an item, so keyboard focus never stops there.
    const float buttons_left = max.x - px(88);
    // IsMouseClicked holds just for the frame in which the button goes down, so one press asks for
    // one drag.
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
        ImGui::IsMouseHoveringRect(min, ImVec2(buttons_left, max.y))) {
        commands.start_drag = true;
    }

    const float icon_x = min.x + ui::pt(14);
    ui::paint_image(painter, ui::FAVICON_URI, ImVec2(icon_x - ui::pt(8), middle - ui::pt(8)),
                    ImVec2(icon_x + ui::pt(8), middle + ui::pt(8)));
    ui::paint_text(painter, ImVec2(min.x + ui::pt(30), middle), ui::Anchor::LeftCenter,
                   SETUP_TITLE, 11.5f, ui::col(COLOR_BODY));
    // Measured at the same size as drawn, so the rectangle given to screen readers matches the
    // visible title.
    const ImVec2 title_size = ui::text_size(SETUP_TITLE, 11.5f);
    ui::accessible_text(SETUP_TITLE, ImRect(ImVec2(min.x + ui::pt(30), middle - title_size.y * 0.5f),
                                             ImVec2(min.x + ui::pt(30) + title_size.x,
                                                    middle + title_size.y * 0.5f)));

    // The two buttons share 88 units: taking off the close button's 44 leaves 44 for this one.
    const ImVec2 button_size(max.x - buttons_left - px(44), size.y);
    ImGui::SetCursorScreenPos(ImVec2(buttons_left, min.y));
    // The result is kept and acted on after the drawing, while hover and rectangle are read from
    // the last item before the close button replaces it.
    const bool minimize = ui::click_area("##minimize", button_size, {.name = "Свернуть"});
    const bool minimize_hovered = ImGui::IsItemHovered();
    ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // White at a tenth of cover: read as premultiplied bytes, (255,255,255,24)
    // would add full white and hide the glyph.
    if (minimize_hovered) painter->AddRectFilled(rect.Min, rect.Max, ui::rgba(255, 255, 255, 24));
    ImVec2 c = rect.GetCenter();
    painter->AddLine(ImVec2(c.x - ui::pt(6), c.y + ui::pt(0.5f)), ImVec2(c.x + ui::pt(6), c.y + ui::pt(0.5f)),
                     ui::col(minimize_hovered ? COLOR_TEXT : COLOR_MUTED), ui::pt(1.2f));
    if (minimize) commands.minimize = true;

    ImGui::SetCursorScreenPos(ImVec2(max.x - px(44), min.y));
    const bool close = ui::click_area("##close", ImVec2(px(44), size.y), {.name = "Закрыть"});
    const bool close_hovered = ImGui::IsItemHovered();
    rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // These bytes are already multiplied by the cover of 224, so no channel may exceed it; as a
    // plain colour this is about (219, 48, 48) at 88%.
    if (close_hovered) ui::fill_premultiplied(painter, rect.Min, rect.Max, {192, 42, 42, 224});
    c = rect.GetCenter();
    const float d = ui::pt(5.5f);
    const ImU32 glyph = ui::col(close_hovered ? COLOR_TEXT : COLOR_MUTED);
    painter->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), glyph, ui::pt(1.3f));
    painter->AddLine(ImVec2(c.x + d, c.y - d), ImVec2(c.x - d, c.y + d), glyph, ui::pt(1.3f));
    if (close) request_close(app, commands);

    // The panel's separator along its bottom edge.
    painter->AddRectFilled(ImVec2(min.x, max.y - px(1)), max, ui::col(COLOR_BORDER));
    ImGui::EndChild();
}

}  // namespace tamrik
