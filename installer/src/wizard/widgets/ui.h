#pragma once
// Drawing helpers shared by the wizard's frame and its pages.
//
// Sizes: the toolkit works in physical pixels, so every glyph and edge lands on
// the pixel grid at any monitor DPI and window zoom. Everything the wizard
// describes is measured in points; pt() turns points into pixels (points ×
// DPI scale × zoom). Write every literal size, offset, radius and line width
// through pt(). The style's spacing is already in pixels.
//
// Text: the embedded proportional font, rasterized separately for each size of
// FONT_SIZES at the current scale; font(size) picks it. Each size holds only
// the glyphs its texts have needed: the helpers below note every text they
// measure or draw (note_text), and characters of scripts the embedded font
// lacks come from the system's fonts. A text drawn by the toolkit's own
// widgets (a field's value, a check box's caption) is noted by its caller.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "wizard/widgets/palette.h"

namespace tamrik::ui {

// Every text size the wizard uses, in points. A size not listed is drawn with
// the nearest listed one; add it here when a page needs a new size.
inline constexpr float FONT_SIZES[] = {11.0f, 11.5f, 12.0f, 13.0f, 14.0f,
                                       15.0f, 16.0f, 20.0f, 22.0f, 24.0f};
// The toolkit's own text size (widgets without an explicit size, body text).
inline constexpr float BODY_TEXT_SIZE = 13.0f;

// Pixels per point for the frame being drawn.
float scale();
inline float pt(float points) { return points * scale(); }
inline ImVec2 pt(float x, float y) { return ImVec2(x * scale(), y * scale()); }
// Points to whole pixels: edges and text positions stay on the pixel grid.
inline float px(float points) { return std::round(pt(points)); }
inline ImVec2 px(float x, float y) { return ImVec2(px(x), px(y)); }

// Toolkit colours from the palette's colours.
inline ImU32 col(Rgb color) { return packed_color(color); }
inline ImU32 col(PremulRgba color) { return packed_color(color); }
inline ImVec4 col_vec(Rgb color) { return ImGui::ColorConvertU32ToFloat4(col(color)); }
inline ImVec4 col_vec(PremulRgba color) { return ImGui::ColorConvertU32ToFloat4(col(color)); }
// A premultiplied colour given directly as bytes, e.g. rgba(192, 42, 42, 224);
// for one whose channels exceed its alpha see fill_premultiplied().
inline ImU32 rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return col(PremulRgba{r, g, b, a});
}

// The font rasterized for `size` points at the current scale.
ImFont* font(float size);
// Notes the characters of a text drawn at `size` points; the next frame's
// atlas holds their glyphs.
void note_text(std::string_view text, float size);
// Size in pixels of a text at `size` points; wrapped at `wrap_width` pixels when > 0.
ImVec2 text_size(std::string_view text, float size, float wrap_width = 0.0f);

// A text item in the layout, one line per line break of the text. Texts
// drawn by label() are listed for screen readers (controls/control_registry.h).
void label(std::string_view text, float size, ImU32 color);
inline void label(std::string_view text, float size, Rgb color) { label(text, size, col(color)); }
// A text item wrapped at the right edge of the available width.
void label_wrapped(std::string_view text, float size, ImU32 color);
inline void label_wrapped(std::string_view text, float size, Rgb color) {
    label_wrapped(text, size, col(color));
}

// Where the point given to paint_text sits on the text's box.
enum class Anchor { LeftTop, LeftCenter, CenterTop, CenterCenter, RightCenter };
// Paints a text (no layout item) with its anchor at `pos` (pixels).
void paint_text(ImDrawList* painter, ImVec2 pos, Anchor anchor, std::string_view text,
                float size, ImU32 color);

// Extra space of `points` in the layout direction, on top of the item spacing:
// gap() between two items stacked top to bottom; row_gap() between two items
// of a left-to-right row (call it where ImGui::SameLine() would go).
void gap(float points);
void row_gap(float points);

// Premultiplied colours as written. col() converts one to the toolkit's
// straight alpha, exact while no channel exceeds the alpha. Colours scaled in
// linear light often do (multiply(COLOR_ACCENT, 0.3f) is 49,79,106 at 77) and
// so does rgba(184, 92, 80, 24): they add light to what is under them, and
// only these functions paint them right.
void fill_premultiplied(ImDrawList* painter, ImVec2 min, ImVec2 max, PremulRgba color,
                        float rounding = 0.0f);
void stroke_premultiplied(ImDrawList* painter, ImVec2 min, ImVec2 max, PremulRgba color,
                          float rounding, float thickness);
// Paints whatever `paint` adds to the painter with the premultiplied blend;
// inside it give colours as raw(...) bytes.
void paint_premultiplied(ImDrawList* painter, const std::function<void()>& paint);
inline ImU32 raw(PremulRgba color) { return IM_COL32(color.r, color.g, color.b, color.a); }

// Fills [min, max] with four vertices: top corners `top`, bottom corners
// `bottom`, so the colour blends linearly from top to bottom.
void paint_vertical_gradient(ImDrawList* painter, ImVec2 min, ImVec2 max, ImU32 top,
                             ImU32 bottom);

// The pointing hand while the last item is hovered (and not disabled).
void pointing_hand_if_hovered();
// The pointing hand for this frame.
void pointing_hand();

struct ControlInfo;  // controls/control_registry.h
// An invisible area of `size` pixels at the cursor that senses clicks, a
// control as `info` describes it (controls/control_registry.h). It draws the keyboard focus
// frame while focused. True in the frame it is clicked or pressed.
bool click_area(const char* id, ImVec2 size, const ControlInfo& info);
// The keyboard focus frame around the last item, for items painted by hand;
// `rounding` in points follows the item's corners (the style's when negative).
void focus_frame(float rounding = -1.0f);

// Images by identifier. The product image is registered by the frame every
// frame under FAVICON_URI; a page only paints it.
inline constexpr std::string_view FAVICON_URI = "bytes://tamrik-installer-favicon.png";
// Registers encoded image bytes (PNG) under `uri`; registering a known
// identifier again has no effect. The bytes must outlive the window.
void register_image_bytes(std::string_view uri, std::span<const std::byte> bytes);
// Paints a registered image scaled into [min, max], untinted; an image that is
// unknown or cannot be decoded is painted as a plain placeholder.
void paint_image(ImDrawList* painter, std::string_view uri, ImVec2 min, ImVec2 max);

// --- For the window host: fonts and scale of the frames that follow. ---

// The embedded font file's bytes.
std::span<const unsigned char> embedded_font();
// Whether the embedded font draws the character; others come from the system's fonts.
bool embedded_font_draws(char32_t codepoint);
// Rebuilds `atlas` with one font per FONT_SIZES entry at `pixels_per_point`,
// each with the glyphs noted for its size; the first one added is
// BODY_TEXT_SIZE, the toolkit's default font. False when the font cannot be
// read. The renderer's font texture must be rebuilt after.
bool build_fonts(ImFontAtlas& atlas, float pixels_per_point);
float fonts_scale();  // the scale the current atlas was built for
// A text noted since the last build needs glyphs the atlas lacks.
bool fonts_lack_glyphs();
// Changes with every build: layouts measured with an earlier atlas are stale.
std::uint64_t fonts_generation();
// Glyphs in the current atlas, all sizes together.
std::size_t fonts_glyph_count();

}  // namespace tamrik::ui
