#pragma once
// A modal box in the window's centre over a backdrop that blocks everything
// behind it: a title, a wrapped text and a row of buttons; a dialog with its
// children for screen readers.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "wizard/widgets/styled_button.h"

namespace tamrik::ui {

struct DialogButton {
    std::string_view label;
    ButtonLook look;
    bool is_default = false;  // the focus and Enter start here
};

// Draws the dialog `popup` while `open`; gives the index of the button
// pressed in this frame. While `open` is false the toolkit's popup is closed.
std::optional<std::size_t> show_modal_dialog(const char* popup, bool open, std::string_view title,
                                             std::string_view text, float width_pt,
                                             std::initializer_list<DialogButton> buttons);

}  // namespace tamrik::ui
