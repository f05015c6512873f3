#pragma once
// The control registry: every control and text of a frame, listed as it is
// drawn, and the keyboard use of the whole wizard that works from that list.
//
// Every control and text is described by the helper that draws it (ui::control,
// ui::accessible_text); the frame's list (control_list.h) is kept until the
// next frame. From it: Tab and Shift+Tab visit the controls in reading order
// (the page, the back button, the primary button, the cancel link, the sidebar,
// the title bar), whatever order they are drawn in; Space presses the focused
// control; Enter presses a focused button, or else the page's default button
// (also from the folder field), once per key-down; a page or dialog that
// appears gives the focus to its default button. The toolkit's own keyboard
// navigation is off: it visits items no one can see and would fight over the
// arrows with the license box.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
#include <imgui.h>
#include <imgui_internal.h>

#include "wizard/controls/control_list.h"

namespace tamrik {

// --- For the window host ---

// The registry of one window: what the last frame drew, the frame being
// drawn, the focus and the requests waiting for the next frame. The window
// host keeps one for the window's life and makes it the current one (as the
// toolkit's own context); every function of this header works on the
// current one, on the window's thread only.
class ControlRegistry {
public:
    ControlRegistry();
    ~ControlRegistry();
    ControlRegistry(const ControlRegistry&) = delete;
    ControlRegistry& operator=(const ControlRegistry&) = delete;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};
// Makes `registry` the current one; nullptr when the window goes.
void use_control_registry(ControlRegistry* registry);

// The toolkit's keyboard settings: no keyboard navigation of its own, Tab and
// Escape kept from it (Escape would throw away a field's edit).
void configure_keyboard(ImGuiIO& io);
// Tab (+1) or Shift+Tab (-1) pressed; taken by the next frame.
void request_focus_move(int direction);
// Assistive technology presses a control or moves the focus to it; taken by
// the next frame. Requests for controls the frame no longer has are dropped.
void request_press(std::uint32_t id);
void request_focus(std::uint32_t id);
// What the last complete frame drew.
const ControlSnapshot& drawn_controls();

// --- For the frame ---

// What the focus follows: the page and which dialog is shown (0: none; each
// dialog, and each question, its own number).
struct FocusScene {
    int page = 0;
    int dialog = 0;
    friend bool operator==(const FocusScene&, const FocusScene&) = default;
};
// First thing of a frame: turns the keys and requests since the last frame
// into a focus move and a press, and starts a new list.
void begin_control_frame(FocusScene scene);
// Last thing of a frame: the list is complete; a page or dialog that
// appeared in this frame gets its initial focus. True when the focus moved
// after its control was drawn: another frame must show it.
bool end_control_frame(FocusScene scene, std::string_view title, bool result_page);

}  // namespace tamrik

namespace tamrik::ui {

// How a control presents itself to the keyboard and to assistive technology.
struct ControlInfo {
    ControlRole role = ControlRole::PushButton;
    std::string_view name = {};  // its visible label
    bool enabled = true;
    bool checked = false;
    std::string_view value = {};
    bool read_only = false;
    bool focusable = true;
    bool is_default = false;   // a dialog's default button (else its first)
    std::uint32_t id = 0;      // 0: the item just drawn
    std::optional<Zone> zone = std::nullopt;  // none: the zone being drawn (set_zone)
};

// Makes the item just drawn a control: an entry of the list, a Tab stop while
// enabled; takes the focus when it is asked for. True in the frame the
// keyboard or assistive technology presses it.
bool control(const ControlInfo& info);
// A text of the window at `rect` (pixels), as screen readers read it.
void accessible_text(std::string_view text, const ImRect& rect, std::string_view value = {});
// A shown thing that is no control and no plain text (the progress bar).
void accessible_item(ControlRole role, std::string_view name, std::string_view value,
                     const ImRect& rect);

// Whether the control holds the focus.
bool has_focus(std::uint32_t id);
// True (once) when the focus is to move to this control; for a text field,
// which must ask the toolkit for the focus before it is drawn.
bool take_focus_request(std::uint32_t id);
// A click on something that stands for the control (the license text).
void focus_by_pointer(std::uint32_t id);

// What is being drawn: the zone of the entries that follow; whether the
// window's own controls are blocked (a dialog is shown over them).
void set_zone(Zone zone);
void set_blocked(bool blocked);
// Entries between these two belong to a dialog named `name`.
void begin_dialog(std::string_view name, std::uint32_t id);
void end_dialog(const ImRect& rect);

// Texts drawn by label() while one of these lives are not listed one by one
// (a row of texts listed as one).
class UnlistedTexts {
public:
    UnlistedTexts();
    ~UnlistedTexts();
    UnlistedTexts(const UnlistedTexts&) = delete;
    UnlistedTexts& operator=(const UnlistedTexts&) = delete;
};
bool texts_listed();

}  // namespace tamrik::ui
