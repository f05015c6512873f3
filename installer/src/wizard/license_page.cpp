/*
 * Draws the licence page: headings, the agreement in a scrolling box, and the row that accepts it.
 * The box sizes itself from the space left and reserves room for that row. The acceptance is a
 * flag in the app state, which the row both shows and toggles.
 */
#include <algorithm>

#include "assets.h"
#include "wizard/page_bodies.h"
#include "wizard/page_widgets.h"

namespace tamrik {

namespace {

using page::px;

constexpr std::string_view ACCEPT_LABEL = "Я прочитал и принимаю условия лицензии";

// The scrolling box with the whole agreement. Its height leaves room for the
// acceptance row below, within 120..360 points.
void show_license_box() {
    const float available = ImGui::GetContentRegionAvail().y / ui::scale();
    // Worked in points, hence the division by the scale above: 300 available gives 300 - 80 = 220,
    // 500 is capped at 360, and 150 is raised to 120.
    const float scroll_height = px(std::min(360.0f, std::max(120.0f, available - 56.0f - 24.0f)));
    const float margin = px(12);

    ImGui::PushStyleColor(ImGuiCol_ChildBg, ui::col(COLOR_SURFACE));
    ImGui::PushStyleColor(ImGuiCol_Border, ui::col(COLOR_BORDER));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, ui::pt(8));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, ui::pt(1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
    // The outer child draws the frame and does not scroll; the child inside it scrolls, so the
    // margin stays put around the moving text.
    ImGui::BeginChild("##license-box", ImVec2(0, scroll_height + margin * 2), true,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // BeginChild has already read these values; popping now keeps the box's look from reaching the
    // inner child.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);

    const float inner_width = ImGui::GetContentRegionAvail().x;
    ImGui::BeginChild("##license-text", ImVec2(0, scroll_height), false,
                      ImGuiWindowFlags_NoBackground);
    // The text stops short of the scroll bar; never narrower than 120 points.
    const float wrap_width = std::max(inner_width - px(18), px(120));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap_width);
    ImGui::PushFont(ui::font(11));
    ImGui::PushStyleColor(ImGuiCol_Text, ui::col(COLOR_BODY));
    const std::string_view text = license_text();
    // Takes both ends of the text, so it needs no terminating zero, and a percent sign is not read
    // as a format.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::PopTextWrapPos();
    ImGui::EndChild();

    // Both EndChild calls run whatever BeginChild returned, as the toolkit requires.
    ImGui::EndChild();
}

}  // namespace

void show_license_check(bool& license_accepted) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 box_size = px(20, 20);
    const ImVec2 label_size = ui::text_size(ACCEPT_LABEL, 13);
    const float row_height = std::max(box_size.y, label_size.y);

    page::place_in_row(start, start.x, row_height, box_size.y);
    const bool box_clicked = ui::click_area("##license-accept", box_size);
    // Reads the rectangle of the last item, so it must come before another item is submitted.
    const ImRect box(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    page::paint_check_box(ImGui::GetWindowDrawList(), box, license_accepted, 5, 4, 1.8f);

    const float label_x = box.Max.x + ImGui::GetStyle().ItemSpacing.x + px(4);
    page::place_in_row(start, label_x, row_height, label_size.y);
    // The label clicks like the box but is no second stop for the keyboard.
    ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
    // Invisible button as large as the measured text; the label is then painted at its corner.
    const bool label_clicked = ImGui::InvisibleButton("##license-accept-label", label_size);
    ImGui::PopItemFlag();
    ui::paint_text(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ui::Anchor::LeftTop,
                   ACCEPT_LABEL, 13, ui::col(COLOR_TEXT));

    page::end_row(start, ImVec2(label_x + label_size.x - start.x, row_height));
    // One toggle per frame, also when both parts report the click.
    if (box_clicked || label_clicked) license_accepted = !license_accepted;
}

void show_license_page(WizardApp& app) {
    ui::label("Лицензионное соглашение", 20, COLOR_TEXT);
    ui::gap(4);
    ui::label("Прочитайте условия перед продолжением", 12, COLOR_MUTED);
    ui::gap(12);
    show_license_box();
    ui::gap(12);
    show_license_check(app.license_accepted);
}

}  // namespace tamrik
