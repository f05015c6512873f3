/*
 * Text, spacing and interaction helpers over the toolkit. Text passes through note_text() before
 * it is measured or drawn, so that its glyphs reach a later atlas. Layout labels submit an item
 * and may then report its rectangle to the control registry, while paint_text() draws straight
 * into a draw list. The item helpers at the end act on the last submitted item, so they must
 * directly follow it.
 */
#include "wizard/widgets/ui.h"

#include <cmath>
#include <cstddef>

#include "wizard/controls/control_registry.h"

namespace tamrik::ui {

ImVec2 text_size(std::string_view text, float size, float wrap_width) {
    note_text(text, size);
    ImFont* f = font(size);
    return f->CalcTextSizeA(f->FontSize, wrap_width > 0.0f ? wrap_width : FLT_MAX, wrap_width,
                            text.data(), text.data() + text.size());
}

void label(std::string_view text, float size, ImU32 color) {
    note_text(text, size);
    ImGui::PushFont(font(size));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (texts_listed()) accessible_text(text, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
}

void label_wrapped(std::string_view text, float size, ImU32 color) {
    note_text(text, size);
    ImGui::PushFont(font(size));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    // Zero means the right edge of the window's content region; a negative value would turn
    // wrapping off.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (texts_listed()) accessible_text(text, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
}

void paint_text(ImDrawList* painter, ImVec2 pos, Anchor anchor, std::string_view text, float size,
                ImU32 color) {
    ImFont* f = font(size);
    // Measuring also notes the text, so no separate note_text() call is needed.
    const ImVec2 extent = text_size(text, size);
    ImVec2 at = pos;
    switch (anchor) {
        case Anchor::LeftTop: break;
        case Anchor::LeftCenter: at.y -= extent.y * 0.5f; break;
        case Anchor::CenterTop: at.x -= extent.x * 0.5f; break;
        case Anchor::CenterCenter: at -= extent * 0.5f; break;
        // With `pos` at 200,50 and a text of 60 by 16 pixels, drawing starts at 140,42.
        case Anchor::RightCenter:
            at.x -= extent.x;
            at.y -= extent.y * 0.5f;
            break;
    }
    // Whole pixels keep the glyphs as sharp as they were rasterized.
    at = ImVec2(std::round(at.x), std::round(at.y));
    painter->AddText(f, f->FontSize, at, color, text.data(), text.data() + text.size());
}

void gap(float points) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::round(pt(points)));
}

void row_gap(float points) {
    // An explicit spacing replaces the style's, so ItemSpacing.x is added back: 8 pixels of
    // spacing and row_gap(8) at scale 1 leave 16.
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + std::round(pt(points)));
}

void paint_vertical_gradient(ImDrawList* painter, ImVec2 min, ImVec2 max, ImU32 top,
                             ImU32 bottom) {
    // Corners go clockwise from the top left, hence both tops before both bottoms.
    painter->AddRectFilledMultiColor(min, max, top, top, bottom, bottom);
}

void pointing_hand_if_hovered() {
    if (ImGui::IsItemHovered()) pointing_hand();
}

void pointing_hand() { ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); }

bool click_area(const char* id, ImVec2 size, const ControlInfo& info) {
    // The toolkit requires both sides of `size` to be non-zero.
    const bool clicked = ImGui::InvisibleButton(id, size);
    // Called on its own line so that the control is registered even in a frame with a mouse click,
    // which `||` would otherwise cut short.
    const bool pressed = control(info);
    focus_frame();
    return clicked || pressed;
}

void focus_frame(float rounding) {
    const ImGuiContext& g = *GImGui;
    // RenderNavHighlight() takes its corners from FrameRounding, so the style is overridden around
    // the call. Zero gives square corners; only a negative value keeps the style's.
    if (rounding >= 0.0f) ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, pt(rounding));
    // Draws nothing unless this item has the navigation focus.
    ImGui::RenderNavHighlight(g.LastItemData.Rect, g.LastItemData.ID);
    if (rounding >= 0.0f) ImGui::PopStyleVar();
}

}  // namespace tamrik::ui
