#pragma once
// The buttons the wizard paints itself (the navigation bar's, the sidebar's
// link, the dialogs'): a look, and the button that grows by a point under the
// pointer and fades while disabled.
#include <cstdint>
#include <optional>
#include <string_view>

#include "wizard/controls/control_list.h"
#include "wizard/widgets/ui.h"

namespace tamrik::ui {

inline PremulRgba opaque(Rgb color) { return PremulRgba{color.r, color.g, color.b, 255}; }

struct ButtonLook {
    PremulRgba label_color;
    float label_size;
    std::optional<PremulRgba> fill;    // none: transparent
    std::optional<PremulRgba> border;  // none: no border (1 point wide otherwise)
    ImVec2 min_size;                   // points
    float rounding;                    // points
    float width = 0.0f;                // pixels; 0: from the label and the minimum size
};

// The button's size in pixels for its label and look.
ImVec2 button_size(std::string_view label, const ButtonLook& look);

// A button painted by the wizard: hover and press grow it by one point; while
// disabled it keeps its colours faded and does not react. A push button (or
// a link) for the keyboard and screen readers, named by its label. True in
// the frame it is clicked or pressed.
bool styled_button(const char* id, std::string_view label, const ButtonLook& look, bool enabled,
                   std::optional<Zone> zone = std::nullopt, ControlRole role = ControlRole::PushButton,
                   std::string_view value = {}, bool is_default = false);

}  // namespace tamrik::ui
