/*
 * Layout and painting helpers for the page bodies, none of which keeps state between calls. The
 * layout helpers work through the ImGui cursor, so the item they position must be the next one
 * submitted; a row is a series of place_in_row calls closed by end_row with the same start. The
 * painting helpers draw into a given rectangle and leave the cursor alone.
 */
#include "wizard/pages/page_widgets.h"

#include <algorithm>

namespace tamrik::page {

void place_in_row(ImVec2 row_start, float x, float row_height, float item_height) {
    ImGui::SetCursorScreenPos(
        ImVec2(x, row_start.y + std::round((row_height - item_height) * 0.5f)));
}

void end_row(ImVec2 row_start, ImVec2 row_size) {
    // Reserving the whole row as one item from its start makes the layout continue below the full
    // row, whatever the height of the item placed last.
    ImGui::SetCursorScreenPos(row_start);
    ImGui::Dummy(row_size);
}

void paint_check_box(ImDrawList* painter, const ImRect& area, bool checked, float rounding,
                     float mark_inset, float mark_width) {
    const float border = ui::pt(1.5f);
    const ImVec2 half(border * 0.5f, border * 0.5f);
    if (checked) {
        ui::fill_premultiplied(painter, area.Min, area.Max, multiply(COLOR_ACCENT, 0.3f),
                               ui::pt(rounding));
    }
    // AddRect centres the stroke on its path, so the path moves in by half the border, and its
    // radius shrinks by the same half to keep the outer corner at `rounding`.
    painter->AddRect(area.Min + half, area.Max - half,
                     ui::col(checked ? COLOR_ACCENT : COLOR_BORDER),
                     std::max(ui::pt(rounding) - border * 0.5f, 0.0f), 0, border);
    if (!checked) return;
    const ImVec2 c = area.GetCenter();
    const float inset = ui::pt(mark_inset);
    const ImVec2 mark[] = {
        ImVec2(area.Min.x + inset, c.y + ui::pt(1.0f)),
        ImVec2(c.x - ui::pt(1.0f), area.Max.y - inset),
        ImVec2(area.Max.x - inset, area.Min.y + inset),
    };
    painter->AddPolyline(mark, 3, ui::col(COLOR_ACCENT_LIGHT), 0, ui::pt(mark_width));
}

void center_next(float width) {
    const float available = ImGui::GetContentRegionAvail().x;
    // An item wider than the available width gets no shift, rather than a negative one that would
    // push it past the left edge.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(std::round((available - width) * 0.5f), 0.0f));
}

void centered_label(std::string_view text, float size, ImU32 color) {
    center_next(ui::text_size(text, size).x);
    ui::label(text, size, color);
}

void paint_status_badge(ImDrawList* painter, const ImRect& area, ImU32 top, ImU32 bottom) {
    ui::paint_vertical_gradient(painter, area.Min, area.Max, top, bottom);
    // The outline lies outside the square: a circle of the badge's radius
    // inside, the stroke width outside, in the window's own colour.
    const float radius = area.GetWidth() * 0.5f;
    // At scale 1 a 68-point badge has radius 34, and the path's radius is 34 + 17 = 51. The
    // stroke's inner edge lies 17 further in, at radius 34, which is a full circle. The outline
    // also covers 34 points around the square, so anything close by must be painted later.
    const float stroke = ui::pt(34.0f);
    const ImVec2 grow(stroke * 0.5f, stroke * 0.5f);
    painter->AddRect(area.Min - grow, area.Max + grow, ui::col(COLOR_WINDOW), radius + stroke * 0.5f,
                     0, stroke);
}

}  // namespace tamrik::page
