#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "embedded/assets.h"
#include "wizard/flow/page_steps.h"
#include "wizard/controls/control_registry.h"
#include "wizard/pages/page_bodies.h"
#include "wizard/pages/page_widgets.h"
#include "wizard/flow/text_column.h"

namespace tamrik {

namespace {

using page::px;

constexpr std::string_view ACCEPT_LABEL = "Я прочитал и принимаю условия лицензии";
constexpr float LICENSE_TEXT_SIZE = 11.0f;

// The agreement's column for this wrap width and font atlas, laid out again
// only when either changed.
const TextColumn& lay_out_license(LaidOutColumn& license, std::uint64_t fonts_generation, float width) {
    if (license.paragraphs.empty()) license.paragraphs = split_paragraphs(license_text());
    if (fonts_generation == license.fonts && width == license.wrap_width) return license.column;
    std::vector<float> heights;
    heights.reserve(license.paragraphs.size());
    for (std::string_view paragraph : license.paragraphs) {
        heights.push_back(ui::text_size(paragraph, LICENSE_TEXT_SIZE, width).y);
    }
    license.column = stack_paragraphs(heights);
    license.fonts = fonts_generation;
    license.wrap_width = width;
    return license.column;
}

// Draws only the paragraphs in view: the whole agreement as one text would
// need more vertices than the toolkit's 16-bit indices can reach.
void show_license_paragraphs(LaidOutColumn& license, float wrap_width) {
    ImFont* font = ui::font(LICENSE_TEXT_SIZE);
    const TextColumn& column = lay_out_license(license, ui::fonts_generation(), wrap_width);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float scroll = ImGui::GetScrollY();
    const ParagraphRange range = paragraphs_in_view(column, scroll, scroll + ImGui::GetWindowHeight());
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImU32 color = ui::col(COLOR_BODY);
    for (std::size_t i = range.first; i < range.last; ++i) {
        const std::string_view paragraph = license.paragraphs[i];
        painter->AddText(font, font->FontSize, ImVec2(origin.x, origin.y + column.tops[i]), color,
                         paragraph.data(), paragraph.data() + paragraph.size(), wrap_width);
    }
    ImGui::Dummy(ImVec2(wrap_width, column.height));
}

// The scroll keys of the focused box, as in a read-only text field.
void scroll_by_keys() {
    static constexpr std::pair<ImGuiKey, ScrollKey> KEYS[] = {
        {ImGuiKey_UpArrow, ScrollKey::LineUp},     {ImGuiKey_DownArrow, ScrollKey::LineDown},
        {ImGuiKey_PageUp, ScrollKey::PageUp},      {ImGuiKey_PageDown, ScrollKey::PageDown},
        {ImGuiKey_Home, ScrollKey::Home},          {ImGuiKey_End, ScrollKey::End},
    };
    for (const auto& [key, action] : KEYS) {
        if (!ImGui::IsKeyPressedMap(key, true)) continue;
        ImGui::SetScrollY(scroll_after_key(ImGui::GetScrollY(), ImGui::GetScrollMaxY(),
                                           ui::font(LICENSE_TEXT_SIZE)->FontSize,
                                           ImGui::GetWindowHeight(), action));
    }
}

// The scrolling box with the whole agreement. Its height leaves room for the
// acceptance row below, within 120..360 points. One control for the
// keyboard: focused, it scrolls; Tab goes on to the next control.
void show_license_box(LaidOutColumn& license) {
    const float available = ImGui::GetContentRegionAvail().y / ui::scale();
    const float scroll_height = px(std::min(360.0f, std::max(120.0f, available - 56.0f - 24.0f)));
    const float margin = px(12);
    const ImGuiID box_id = ImGui::GetID("##license-box");

    ImGui::PushStyleColor(ImGuiCol_ChildBg, ui::col(COLOR_SURFACE));
    ImGui::PushStyleColor(ImGuiCol_Border, ui::col(COLOR_BORDER));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, ui::pt(8));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, ui::pt(1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
    ImGui::BeginChild("##license-box", ImVec2(0, scroll_height + margin * 2), true,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    // A click on the text gives the box the focus, so the keys scroll it.
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && ImGui::IsMouseClicked(0)) {
        ui::focus_by_pointer(box_id);
    }

    const float inner_width = ImGui::GetContentRegionAvail().x;
    ImGui::BeginChild("##license-text", ImVec2(0, scroll_height), false,
                      ImGuiWindowFlags_NoBackground);
    if (ui::has_focus(box_id)) scroll_by_keys();
    // The text stops short of the scroll bar; never narrower than 120 points.
    show_license_paragraphs(license, std::max(inner_width - px(18), px(120)));
    ImGui::EndChild();
    ImGui::EndChild();

    ui::control({.role = ControlRole::EditableText, .name = LICENSE_HEADING, .value = license_text(),
                 .read_only = true, .id = box_id});
    ui::focus_frame(8);
}

}  // namespace

void show_license_check(bool& license_accepted) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 box_size = px(20, 20);
    const ImVec2 label_size = ui::text_size(ACCEPT_LABEL, 13);
    const float row_height = std::max(box_size.y, label_size.y);

    page::place_in_row(start, start.x, row_height, box_size.y);
    const bool box_clicked = ui::click_area(
        "##license-accept", box_size,
        {.role = ControlRole::CheckButton, .name = ACCEPT_LABEL, .checked = license_accepted});
    const ImRect box(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    page::paint_check_box(ImGui::GetWindowDrawList(), box, license_accepted, 5, 4, 1.8f);

    const float label_x = box.Max.x + ImGui::GetStyle().ItemSpacing.x + px(4);
    page::place_in_row(start, label_x, row_height, label_size.y);
    // The label clicks like the box; it is part of the box's control, not one
    // of its own.
    const bool label_clicked = ImGui::InvisibleButton("##license-accept-label", label_size);
    ui::paint_text(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ui::Anchor::LeftTop,
                   ACCEPT_LABEL, 13, ui::col(COLOR_TEXT));

    page::end_row(start, ImVec2(label_x + label_size.x - start.x, row_height));
    // One toggle per frame, also when both parts report the click.
    if (box_clicked || label_clicked) license_accepted = !license_accepted;
}

void show_license_page(WizardApp& app) {
    ui::label(LICENSE_HEADING, 20, COLOR_TEXT);
    ui::gap(4);
    ui::label("Прочитайте условия перед продолжением", 12, COLOR_MUTED);
    ui::gap(12);
    show_license_box(app.license_column);
    ui::gap(12);
    show_license_check(app.license_accepted);
}

}  // namespace tamrik
