/*
 * Draws the two pages that can end an installation, success and failure. Both run from top to
 * bottom in the same order: a badge with a glyph painted over it, a heading, then the details. The
 * custom pieces share one pattern: centre the cursor, reserve the space with a Dummy item, then
 * paint into the rectangle that item received, so the painting itself does not move the layout.
 * The wizard state changed here is the launch choice, through the caller's reference.
 */
#include <string>

#include "common/product.h"
#include "wizard/flow/failure_advice.h"
#include "wizard/flow/page_steps.h"
#include "wizard/controls/control_registry.h"
#include "wizard/pages/page_bodies.h"
#include "wizard/pages/page_widgets.h"

namespace tamrik {

namespace {

using page::px;

constexpr Rgb COLOR_DANGER_DEEP{136, 32, 32};

// Reserves the 68-point badge, centred, and returns its square.
ImRect status_badge(Rgb top, Rgb bottom) {
    // The cursor shift serves the next item, so the Dummy has to follow at once; its rectangle is
    // then read back as that of the last item.
    page::center_next(px(68));
    ImGui::Dummy(px(68, 68));
    const ImRect area(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    page::paint_status_badge(ImGui::GetWindowDrawList(), area, ui::col(top), ui::col(bottom));
    return area;
}

// Paints over what the window has already drawn, so the badge must be painted before its glyph.
void paint_glyph_line(ImVec2 from, ImVec2 to) {
    ImGui::GetWindowDrawList()->AddLine(from, to, ui::col(COLOR_TEXT), ui::pt(4));
}

// The error box: as wide as its text needs, wrapped at the page width.
void show_error_box(const std::string& text) {
    const float margin = px(10);
    // The floor of 1 keeps the wrap width positive on a very narrow page: ImGui takes a wrap width
    // of 0 as no wrapping at all.
    const float wrap_width = std::max(ImGui::GetContentRegionAvail().x - margin * 2, 1.0f);
    const ImVec2 text_size = ui::text_size(text, 11, wrap_width);
    // Rounded up so that the box is not narrower than its text: with a 10-pixel margin, text 200.3
    // pixels wide gives a box of 201 + 20 = 221.
    const ImVec2 box_size(std::ceil(text_size.x) + margin * 2, std::ceil(text_size.y) + margin * 2);
    page::center_next(box_size.x);
    ImGui::Dummy(box_size);
    const ImRect box(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // The fill is given as premultiplied bytes as they stand: it adds light.
    ui::fill_premultiplied(painter, box.Min, box.Max, PremulRgba{184, 92, 80, 24}, ui::pt(6));
    // With the path moved in by half of the 1-point stroke, a stroke centred on it stays inside
    // the box.
    const ImVec2 half(ui::pt(0.5f), ui::pt(0.5f));
    ui::stroke_premultiplied(painter, box.Min + half, box.Max - half, multiply(COLOR_DANGER, 0.4f),
                             ui::pt(6), ui::pt(1));
    ImFont* font = ui::font(11);
    painter->AddText(font, font->FontSize, box.Min + ImVec2(margin, margin),
                     ui::col(COLOR_ERROR_TEXT), text.data(), text.data() + text.size(), wrap_width);
    ui::accessible_text(text, box);
}

// The plain sentence: wrapped at the page width, centred as a block.
void show_advice(std::string_view text) {
    const float wrap_width = std::max(ImGui::GetContentRegionAvail().x - px(20), 1.0f);
    const ImVec2 size = ui::text_size(text, 12, wrap_width);
    page::center_next(std::ceil(size.x));
    ImGui::Dummy(ImVec2(std::ceil(size.x), std::ceil(size.y)));
    const ImRect area(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImFont* font = ui::font(12);
    // A string_view need not end in a zero byte, so the end pointer is passed. The wrap width is
    // the one used for measuring, which keeps the lines within the reserved area.
    ImGui::GetWindowDrawList()->AddText(font, font->FontSize, area.Min, ui::col(COLOR_BODY), text.data(),
                                        text.data() + text.size(), wrap_width);
    ui::accessible_text(text, area);
}

}  // namespace

void show_finished_page(const std::optional<std::string>& installed_dir, bool& launch_after_finish) {
    ui::gap(40);
    const ImVec2 c = status_badge(COLOR_ACCENT_DARK, COLOR_ACCENT_LIGHT).GetCenter();
    // Offsets in points from the badge's centre, y growing downwards: the tick starts at the left,
    // dips to its lowest point just left of the centre and rises to the upper right.
    const ImVec2 mark[] = {c + ImVec2(ui::pt(-13), ui::pt(1)), c + ImVec2(ui::pt(-2.5f), ui::pt(11)),
                           c + ImVec2(ui::pt(13), ui::pt(-10))};
    paint_glyph_line(mark[0], mark[1]);
    paint_glyph_line(mark[1], mark[2]);
    ui::gap(20);
    page::centered_label(FINISHED_HEADING, 22, ui::col(COLOR_TEXT));
    ui::gap(8);
    page::centered_label(std::string(PRODUCT_NAME) + " успешно установлен.", 13,
                         ui::col(COLOR_MUTED));
    // Without a reported folder the path line is left out together with its gap.
    if (installed_dir) {
        ui::gap(4);
        page::centered_label("Путь: " + *installed_dir, 11, ui::col(COLOR_MUTED));
    }
    ui::gap(20);

    // The toolkit's own check box, centred with its caption. The theme's
    // padding is a button's; a check box keeps its small square.
    const std::string caption = "Запустить " + std::string(PRODUCT_NAME);
    ui::note_text(caption, ui::BODY_TEXT_SIZE);
    ImGui::PushFont(ui::font(ui::BODY_TEXT_SIZE));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ui::pt(4), ui::pt(0.5f)));
    // Read after the font and padding are pushed, because the frame height is the font size plus
    // twice the vertical padding. ImGui draws the box as a square of that side, so box, inner
    // spacing and caption add up to the width to centre.
    const float box_side = ImGui::GetFrameHeight();
    page::center_next(box_side + ImGui::GetStyle().ItemInnerSpacing.x +
                      ImGui::CalcTextSize(caption.c_str()).x);
    ImGui::Checkbox(caption.c_str(), &launch_after_finish);
    // ImGui::Checkbox writes the flag itself, so the control registered after it describes the
    // value as already updated in this frame.
    if (ui::control({.role = ControlRole::CheckButton, .name = caption, .checked = launch_after_finish})) {
        launch_after_finish = !launch_after_finish;
    }
    ImGui::PopStyleVar();
    ImGui::PopFont();
}

void show_failed_page(const std::optional<std::string>& error_text, FailureKind kind) {
    ui::gap(40);
    const ImVec2 c = status_badge(COLOR_DANGER, COLOR_DANGER_DEEP).GetCenter();
    // Both strokes reach 11 points from the centre along each axis, which makes a cross 22 points
    // wide on the 68-point badge.
    const float d = ui::pt(11);
    paint_glyph_line(c + ImVec2(-d, -d), c + ImVec2(d, d));
    paint_glyph_line(c + ImVec2(d, -d), c + ImVec2(-d, d));
    ui::gap(20);
    page::centered_label(FAILED_HEADING, 20, ui::col(COLOR_TEXT));
    ui::gap(10);
    // What happened in plain words, then the exact error for whoever helps.
    show_advice(failure_advice(kind));
    ui::gap(10);
    if (error_text) show_error_box(*error_text);
}

}  // namespace tamrik
