#include "wizard/widgets/theme.h"

#include "wizard/widgets/palette.h"
#include "wizard/widgets/ui.h"

namespace tamrik {

namespace {

ImVec4 gray(int level) {
    const float v = static_cast<float>(level) / 255.0f;
    return ImVec4(v, v, v, 1.0f);
}

}  // namespace

void apply_theme(ImGuiStyle& style, float pixels_per_point) {
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    ImVec4* c = style.Colors;

    c[ImGuiCol_Text] = ui::col_vec(COLOR_TEXT);
    c[ImGuiCol_TextDisabled] = ui::col_vec(COLOR_MUTED);

    // Widget states. The toolkit has one border colour for every state.
    c[ImGuiCol_Border] = ui::col_vec(COLOR_BORDER);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = ui::col_vec(COLOR_SURFACE);
    c[ImGuiCol_FrameBgHovered] = ui::col_vec(Rgb{31, 35, 48});
    c[ImGuiCol_FrameBgActive] = ui::col_vec(COLOR_BORDER);
    c[ImGuiCol_Button] = ui::col_vec(COLOR_SURFACE);
    c[ImGuiCol_ButtonHovered] = ui::col_vec(Rgb{31, 35, 48});
    c[ImGuiCol_ButtonActive] = ui::col_vec(COLOR_BORDER);
    c[ImGuiCol_Header] = gray(27);
    c[ImGuiCol_HeaderHovered] = ui::col_vec(Rgb{31, 35, 48});
    c[ImGuiCol_HeaderActive] = ui::col_vec(COLOR_BORDER);
    c[ImGuiCol_CheckMark] = gray(180);
    c[ImGuiCol_SliderGrab] = gray(180);
    c[ImGuiCol_SliderGrabActive] = gray(240);

    // Selection, fills and separators.
    // The selection is painted under the text of a field: its colour over the
    // field, made opaque, is exactly what the translucent one gives there.
    c[ImGuiCol_TextSelectedBg] = ui::col_vec(over(multiply(COLOR_ACCENT, 0.3f), COLOR_FIELD));
    c[ImGuiCol_WindowBg] = ui::col_vec(COLOR_WINDOW);
    c[ImGuiCol_ChildBg] = ui::col_vec(COLOR_WINDOW);
    c[ImGuiCol_PopupBg] = ui::col_vec(COLOR_SURFACE);
    c[ImGuiCol_Separator] = ui::col_vec(COLOR_BORDER);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = ui::col_vec(COLOR_BORDER);
    c[ImGuiCol_ScrollbarGrabHovered] = gray(70);
    c[ImGuiCol_ScrollbarGrabActive] = ui::col_vec(COLOR_MUTED);
    c[ImGuiCol_NavHighlight] = ui::col_vec(COLOR_ACCENT_LIGHT);
    c[ImGuiCol_ModalWindowDimBg] = ui::col_vec(PremulRgba{0, 0, 0, 160});

    style.FrameBorderSize = 1.0f;
    style.FrameRounding = 6.0f;
    style.GrabRounding = 6.0f;
    style.PopupRounding = 6.0f;
    style.WindowRounding = 0.0f;
    style.ChildRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.ChildBorderSize = 0.0f;
    style.WindowPadding = ImVec2(0, 0);

    style.ItemSpacing = ImVec2(8, 6);
    style.FramePadding = ImVec2(16, 8);  // a button's label inside its frame

    style.ScaleAllSizes(pixels_per_point);
}

}  // namespace tamrik
