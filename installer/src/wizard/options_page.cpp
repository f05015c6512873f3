/*
 * Draws the options page: the install folder with its browse button, the space line, a refusal
 * notice and the desktop shortcut check box. Each part edits a field of the app state directly, so
 * parts drawn later in the frame already see the new value. Much of it is painted by hand over
 * invisible click areas, and names or texts for screen readers are passed along separately.
 */
#include <algorithm>

#include "setup/install_locations.h"
#include "system/file_listing.h"
#include "system/full_path.h"
#include "common/text.h"
#include "wizard/folder_check.h"
#include "wizard/folder_dialog.h"
#include "wizard/flow.h"
#include "wizard/free_space.h"
#include "wizard/keyboard_nav.h"
#include "wizard/page_bodies.h"
#include "wizard/page_logic.h"
#include "wizard/page_widgets.h"

#include <imgui_stdlib.h>  // after the toolkit's own header

namespace tamrik {

namespace {

using page::px;

constexpr std::string_view BROWSE_LABEL = "Обзор…";
constexpr std::string_view DESKTOP_LABEL = "Создать ярлык на рабочем столе";
// Serves as the visible caption and as the field's name for screen readers.
constexpr std::string_view FOLDER_LABEL = "Папка установки:";
constexpr Rgb COLOR_LOW_SPACE{255, 156, 92};

bool path_exists(const std::string& path) { return attributes_following_links(path).has_value(); }

std::optional<std::string> current_folder() { return absolute_path("."); }

// The browse button: surface fill, thin border, growing by a point under the pointer.
bool browse_button(ImVec2 size) {
    const bool clicked = ui::click_area("##browse", size, {.role = ControlRole::PushButton, .name = BROWSE_LABEL});
    ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // Only the painted rectangle grows; the click area and the layout keep their size, so
    // neighbours do not shift.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) rect.Expand(ui::pt(1));
    ui::pointing_hand_if_hovered();
    ImDrawList* painter = ImGui::GetWindowDrawList();
    painter->AddRectFilled(rect.Min, rect.Max, ui::col(COLOR_SURFACE), ui::pt(6));
    painter->AddRect(rect.Min, rect.Max, ui::col(COLOR_BORDER), ui::pt(6), 0, ui::pt(1));
    ui::paint_text(painter, rect.GetCenter(), ui::Anchor::CenterCenter, BROWSE_LABEL, 12,
                   ui::col(COLOR_TEXT));
    return clicked;
}

}  // namespace

// The current text decides where the dialog starts. Without a pick the text stays as it was.
void browse_for_install_folder(std::string& folder_text) {
    const std::string initial = initial_browse_folder(folder_text, path_exists, current_folder);
    if (const auto picked = browse_for_folder(initial)) folder_text = join_picked_folder(*picked);
}

// Lays the row out by hand: a painted box with a frameless text field inside, then the browse
// button. At scale 1 with 500 available the field gets 500 - 84 - 8 = 408. With 200 it would get
// 108 and is held at 120, so the row then runs past the available width.
void show_folder_row(std::string& folder_text) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float available = ImGui::GetContentRegionAvail().x;
    const float field_width = std::max(available - px(84) - px(8), px(120));
    const ImVec2 margin = px(10, 8);
    const float line_height = ui::font(ui::BODY_TEXT_SIZE)->FontSize;
    const ImVec2 box_size(field_width, line_height + margin.y * 2);
    const ImVec2 button_size = px(84, 38);
    const float row_height = std::max(box_size.y, button_size.y);

    // The field's box; the text field inside draws no frame of its own.
    page::place_in_row(start, start.x, row_height, box_size.y);
    const ImVec2 box_min = ImGui::GetCursorScreenPos();
    ImDrawList* painter = ImGui::GetWindowDrawList();
    painter->AddRectFilled(box_min, box_min + box_size, ui::col(COLOR_FIELD), ui::pt(6));
    painter->AddRect(box_min, box_min + box_size, ui::col(COLOR_BORDER), ui::pt(6), 0, ui::pt(1));
    ImGui::SetCursorScreenPos(box_min + margin);
    // The margin comes off on both sides, so the text keeps clear of the painted border.
    ImGui::SetNextItemWidth(box_size.x - margin.x * 2);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    // The toolkit draws the hint of an empty field in this colour.
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, ui::col(COLOR_MUTED));
    // The field's own focus frame would sit inside the box; the box gets one.
    ImGui::PushStyleColor(ImGuiCol_NavHighlight, IM_COL32(0, 0, 0, 0));
    ImGui::PushFont(ui::font(ui::BODY_TEXT_SIZE));
    const std::string hint = default_install_dir(false);
    // The field draws its text with the toolkit's own widget: its glyphs are noted here.
    ui::note_text(folder_text, ui::BODY_TEXT_SIZE);
    ui::note_text(hint, ui::BODY_TEXT_SIZE);
    // Computed under the same ID stack as the field below, so both calls yield the same ID; the
    // focus request and the focus frame depend on that.
    const ImGuiID field = ImGui::GetID("##folder");
    // Tab into the field starts editing it, as in any text field.
    if (ui::take_focus_request(field)) ImGui::SetKeyboardFocusHere();
    ImGui::InputTextWithHint("##folder", hint.c_str(), &folder_text);
    ImGui::PopFont();
    // Five colours and two style variables, matching the pushes above. The transparent focus
    // colour has to be gone before the frame round the box is drawn, or that frame would be
    // invisible too.
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(2);
    // Comes after the field, so the reported value includes what was typed in this frame.
    ui::control({.role = ControlRole::EditableText, .name = FOLDER_LABEL, .value = folder_text});
    // The focus frame goes round the whole box, not the bare text inside it.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, ui::pt(6));
    ImGui::RenderNavHighlight(ImRect(box_min, box_min + box_size), field);
    ImGui::PopStyleVar();

    const float button_x = start.x + field_width + px(8);
    page::place_in_row(start, button_x, row_height, button_size.y);
    const bool browse = browse_button(button_size);

    page::end_row(start, ImVec2(button_x + button_size.x - start.x, row_height));
    // Opened once the row is finished and its pushed styles are popped. The field shows a picked
    // folder in the next frame, while the space line below uses it in this one.
    if (browse) browse_for_install_folder(folder_text);
}

// Shows the required space and, if it is known, the free space with a warning when that is low.
// The same pieces are drawn as separate coloured labels and joined into one string, so the two
// must be changed together.
void show_space_line(const std::string& folder_text, std::uint64_t required_mb) {
    const SpaceLine line = describe_space(required_mb, shown_free_space_mb(folder_text));
    // One text for screen readers: the row is read as one sentence.
    std::string spoken = line.required;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    {
        // Covers the labels in this block only; the joined text after it is announced in their
        // place.
        ui::UnlistedTexts row;
        ui::label(line.required, 11, COLOR_MUTED);
        if (line.free) {
            constexpr std::string_view BULLET = "   •   ";
            constexpr std::string_view FREE = "Свободно: ";
            constexpr std::string_view LOW = "  - маловато места";
            ImGui::SameLine();
            ui::label(BULLET, 11, COLOR_MUTED);
            ImGui::SameLine();
            ui::label(FREE, 11, COLOR_MUTED);
            ImGui::SameLine();
            ui::label(*line.free, 11, line.low ? COLOR_LOW_SPACE : COLOR_BODY);
            spoken.append(BULLET).append(FREE).append(*line.free);
            if (line.low) {
                ImGui::SameLine();
                ui::label(LOW, 11, COLOR_LOW_SPACE);
                spoken.append(LOW);
            }
        }
    }
    // The rectangle runs from the start of the row to the far corner of the last label drawn,
    // whichever that was.
    ui::accessible_text(spoken, ImRect(start, ImGui::GetItemRectMax()));
}

// Box and label are two click areas for one setting; only the box carries the role, name and
// state.
void show_desktop_check(bool& desktop_shortcut) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 box_size = px(18, 18);
    const bool box_clicked = ui::click_area(
        "##desktop-shortcut", box_size,
        {.role = ControlRole::CheckButton, .name = DESKTOP_LABEL, .checked = desktop_shortcut});
    const bool box_hovered = ImGui::IsItemHovered();
    const ImRect box(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImDrawList* painter = ImGui::GetWindowDrawList();
    page::paint_check_box(painter, box, desktop_shortcut, 4, 3.5f, 1.6f);

    // The label area reaches from beside the box to the right edge.
    const ImVec2 label_min(box.Max.x + px(8), box.Min.y - px(1));
    // After the box the cursor is back at the left edge, so the available width counts from
    // start.x. With 500 at scale 1 the label gets 500 - 18 - 8 = 474.
    const float label_width = std::max(start.x + ImGui::GetContentRegionAvail().x - label_min.x, 1.0f);
    ImGui::SetCursorScreenPos(label_min);
    const bool label_clicked = ImGui::InvisibleButton("##desktop-shortcut-label", ImVec2(label_width, px(20)));
    const bool label_hovered = ImGui::IsItemHovered();
    ui::paint_text(painter, ImVec2(label_min.x, label_min.y + px(20) * 0.5f), ui::Anchor::LeftCenter,
                   DESKTOP_LABEL, 13, ui::col(COLOR_TEXT));

    if (box_hovered || label_hovered) ui::pointing_hand();
    // A single toggle even if both areas report a click; two would cancel out.
    if (box_clicked || label_clicked) desktop_shortcut = !desktop_shortcut;
}

void show_options_page(WizardApp& app) {
    ui::label(OPTIONS_HEADING, 20, COLOR_TEXT);
    ui::gap(4);
    ui::label("Выберите папку для установки лаунчера", 12, COLOR_MUTED);
    ui::gap(20);
    ui::label(FOLDER_LABEL, 12, COLOR_MUTED);
    ui::gap(6);
    show_folder_row(app.folder_text);
    ui::gap(10);
    show_space_line(app.folder_text, app.required_mb);
    // Checked after the folder row, so the notice matches the text as edited in this frame.
    if (folder_text_is_refused(app.folder_text)) {
        ui::gap(6);
        ui::label(FOLDER_REFUSED_TEXT, 11, COLOR_DANGER);
        ui::gap(16);
    } else {
        // Equals the 6 + 16 of the other branch, so a refusal moves the rest of the page down by
        // no more than its own label.
        ui::gap(22);
    }
    // A painted rule; it takes no space of its own.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::fill_premultiplied(ImGui::GetWindowDrawList(), at,
                           ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + px(1)),
                           multiply(COLOR_BORDER, 0.6f));
    ui::gap(18);
    ui::label("Дополнительные параметры", 13, COLOR_BODY);
    ui::gap(10);
    show_desktop_check(app.desktop_shortcut);
}

}  // namespace tamrik
