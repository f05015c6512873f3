/*
 * Lays out, registers and paints a button by hand. An invisible toolkit item supplies the size and
 * mouse state, control() registers it and can report a press of its own, and the look is then
 * painted over the item's rectangle.
 */
#include "wizard/widgets/styled_button.h"

#include <algorithm>
#include <cmath>

#include "wizard/controls/control_registry.h"

namespace tamrik::ui {

namespace {

// A premultiplied colour faded as a whole (the disabled look).
PremulRgba faded(PremulRgba color, float factor) {
    // Alpha is scaled with the channels, so the colour stays premultiplied. The factor must lie in
    // 0..1 for the result to fit a byte.
    const auto scale = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * factor)); };
    return PremulRgba{scale(color.r), scale(color.g), scale(color.b), scale(color.a)};
}

}  // namespace

ImVec2 button_size(std::string_view label, const ButtonLook& look) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 text = text_size(label, look.label_size);
    // FramePadding is already in pixels, while min_size is in points and needs px().
    return ImVec2(std::max(std::round(text.x + padding.x * 2), px(look.min_size.x)),
                  std::max(std::round(text.y + padding.y * 2), px(look.min_size.y)));
}

bool styled_button(const char* id, std::string_view label, const ButtonLook& look, bool enabled,
                   std::optional<Zone> zone, ControlRole role, std::string_view value, bool is_default) {
    ImVec2 size = button_size(label, look);
    // A set width replaces the computed one, even below the minimum size.
    if (look.width > 0.0f) size.x = look.width;

    // A disabled button is painted only: no item, so it takes no focus and
    // does not react.
    bool clicked = false;
    bool hovered = false;
    bool held = false;
    if (enabled) {
        clicked = ImGui::InvisibleButton(id, size);
        hovered = ImGui::IsItemHovered();
        held = ImGui::IsItemActive();
    } else {
        // Reserves the same space, so the layout does not shift when the button is enabled or
        // disabled.
        ImGui::Dummy(size);
    }
    const bool pressed = control({.role = role, .name = label, .enabled = enabled, .value = value,
                                  .is_default = is_default, .id = ImGui::GetID(id), .zone = zone});

    // Reads the last item, so no other item may be submitted since the button.
    ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // Only the painted rectangle grows; the clickable area and the neighbours stay put. `held`
    // keeps it grown while the mouse button is down, even off the button.
    if (enabled && (hovered || held)) rect.Expand(pt(1.0f));
    const float alpha = enabled ? 1.0f : ImGui::GetStyle().DisabledAlpha;
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float rounding = pt(look.rounding);
    if (look.fill) fill_premultiplied(painter, rect.Min, rect.Max, faded(*look.fill, alpha), rounding);
    if (look.border) {
        stroke_premultiplied(painter, rect.Min, rect.Max, faded(*look.border, alpha), rounding, pt(1.0f));
    }
    paint_text(painter, rect.GetCenter(), Anchor::CenterCenter, label, look.label_size,
               col(faded(look.label_color, alpha)));
    if (enabled) {
        // Frames the item's own rectangle, not the grown one.
        focus_frame(look.rounding);
        if (hovered) pointing_hand();
    }
    return (clicked || pressed) && enabled;
}

}  // namespace tamrik::ui
