/*
 * Builds the wizard's fonts and provides the text, spacing and click helpers its screens are drawn
 * with. build_fonts rasterizes the one embedded font at each size of FONT_SIZES; afterwards font()
 * maps a requested size to the nearest built one, and both measuring and painting go through it,
 * so their extents agree. The font pointers and the scale are globals shared by these helpers, so
 * a change of scale needs another build_fonts, and font pointers kept from before it are dead.
 */
#include "wizard/ui.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "wizard/keyboard_nav.h"

extern "C" {
// The embedded font file (font_data.S).
extern const unsigned char tamrik_font_noto_sans[];
// Only its address counts: it marks one past the last font byte, and the difference of the two
// symbols is the length.
extern const unsigned char tamrik_font_noto_sans_end[];
}

namespace tamrik::ui {

namespace {

constexpr std::size_t FONT_COUNT = std::size(FONT_SIZES);

// Indexed like FONT_SIZES, not in the order of building. The atlas owns the fonts.
std::array<ImFont*, FONT_COUNT> g_fonts{};
// Pixels per point of the last successful build; 1 until then.
float g_fonts_scale = 1.0f;

// Russian text, the Latin of paths and addresses, and the punctuation the
// wizard uses (« » … • – —, the number sign).
const ImWchar GLYPH_RANGES[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 (« » ©)
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x2000, 0x206F,  // general punctuation (… • – —)
    0x2116, 0x2116,  // №
    0x2190, 0x2193,  // arrows
    0,
};

}  // namespace

float scale() { return g_fonts_scale; }

std::span<const unsigned char> embedded_font() {
    return {tamrik_font_noto_sans, static_cast<std::size_t>(tamrik_font_noto_sans_end -
                                                            tamrik_font_noto_sans)};
}

float fonts_scale() { return g_fonts_scale; }

// On failure the atlas is left empty or partly filled and the scale keeps its previous value, so
// the atlas must not be uploaded after a false result.
bool build_fonts(ImFontAtlas& atlas, float pixels_per_point) {
    const auto data = embedded_font();
    atlas.Clear();
    // Clearing the atlas deleted the fonts these pointed to.
    g_fonts.fill(nullptr);
    if (data.size() < 12) return false;

    // The body size goes first: the toolkit uses the first font by default.
    std::array<std::size_t, FONT_COUNT> order{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < FONT_COUNT; ++i) {
        if (FONT_SIZES[i] == BODY_TEXT_SIZE) order[next++] = i;
    }
    for (std::size_t i = 0; i < FONT_COUNT; ++i) {
        if (FONT_SIZES[i] != BODY_TEXT_SIZE) order[next++] = i;
    }

    for (std::size_t n = 0; n < next; ++n) {
        const std::size_t i = order[n];
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes live in the executable
        config.OversampleH = 2;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        // Rounded to the nearest half pixel: size 13 at 1.25 pixels per point is 16.25, doubled
        // 32.5, rounded 33, so 16.5.
        const float pixels = std::round(FONT_SIZES[i] * pixels_per_point * 2.0f) / 2.0f;
        g_fonts[i] = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()),
                                                static_cast<int>(data.size()), pixels, &config,
                                                GLYPH_RANGES);
        if (g_fonts[i] == nullptr) return false;
    }
    if (!atlas.Build()) return false;
    g_fonts_scale = pixels_per_point;
    return true;
}

// On a tie the earlier entry wins. A size that was not built falls back to the toolkit's current
// font.
ImFont* font(float size) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < FONT_COUNT; ++i) {
        if (std::fabs(FONT_SIZES[i] - size) < std::fabs(FONT_SIZES[best] - size)) best = i;
    }
    if (g_fonts[best] != nullptr) return g_fonts[best];
    return ImGui::GetFont();
}

// `size` only picks the font; the measuring uses that font's built pixel size, so the result is in
// pixels. Without a positive wrap width the text is not wrapped.
ImVec2 text_size(std::string_view text, float size, float wrap_width) {
    ImFont* f = font(size);
    return f->CalcTextSizeA(f->FontSize, wrap_width > 0.0f ? wrap_width : FLT_MAX, wrap_width,
                            text.data(), text.data() + text.size());
}

void label(std::string_view text, float size, ImU32 color) {
    ImGui::PushFont(font(size));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    // The rectangle is that of the last item, so no other item may be submitted between the text
    // and this line.
    if (texts_listed()) accessible_text(text, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
}

void label_wrapped(std::string_view text, float size, ImU32 color) {
    ImGui::PushFont(font(size));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    // Zero wraps at the right edge of the window's content area.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (texts_listed()) accessible_text(text, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
}

// `pos` is where the anchor point of the text lands: with RightCenter, a 60 by 20 text at (200,
// 50) starts at (140, 40).
void paint_text(ImDrawList* painter, ImVec2 pos, Anchor anchor, std::string_view text, float size,
                ImU32 color) {
    ImFont* f = font(size);
    const ImVec2 extent = text_size(text, size);
    ImVec2 at = pos;
    switch (anchor) {
        case Anchor::LeftTop: break;
        case Anchor::LeftCenter: at.y -= extent.y * 0.5f; break;
        case Anchor::CenterTop: at.x -= extent.x * 0.5f; break;
        case Anchor::CenterCenter: at -= extent * 0.5f; break;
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
    // An explicit spacing replaces the style's own, so that is added back and `points` comes on
    // top of it.
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + std::round(pt(points)));
}

void paint_vertical_gradient(ImDrawList* painter, ImVec2 min, ImVec2 max, ImU32 top,
                             ImU32 bottom) {
    // The toolkit takes the corners clockwise from the upper left, hence the two top colours
    // first.
    painter->AddRectFilledMultiColor(min, max, top, top, bottom, bottom);
}

void pointing_hand_if_hovered() {
    if (ImGui::IsItemHovered()) pointing_hand();
}

// The toolkit resets the cursor every frame, so this has to be called in each frame that wants the
// hand.
void pointing_hand() { ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); }

bool click_area(const char* id, ImVec2 size, const ControlInfo& info) {
    const bool clicked = ImGui::InvisibleButton(id, size);
    // Kept apart from the final `||` so that control runs every frame, even when the button was
    // already clicked.
    const bool pressed = control(info);
    focus_frame();
    return clicked || pressed;
}

// Works on the last submitted item, so call it straight after that item. The toolkit draws the
// highlight only if the item has the navigation focus and the highlight is showing; a negative
// rounding keeps the style's current one.
void focus_frame(float rounding) {
    const ImGuiContext& g = *GImGui;
    if (rounding >= 0.0f) ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, pt(rounding));
    ImGui::RenderNavHighlight(g.LastItemData.Rect, g.LastItemData.ID);
    if (rounding >= 0.0f) ImGui::PopStyleVar();
}

}  // namespace tamrik::ui
