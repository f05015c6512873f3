#pragma once
// Window messages read as the wizard's input: which of them call for frames,
// which are one button or key transition, and the keys the wizard handles
// itself before the toolkit sees them (Tab, Escape).
#include <windows.h>

#include <deque>

namespace tamrik {

// Messages after which the window may look different.
bool changes_picture(UINT message);

// A button or key going down or up. The toolkit reads button and key states
// once per frame, so a press and its release must not reach it in one frame.
bool is_input_transition(UINT message);

// The keys the wizard reads from the window's messages.
struct WizardKeys {
    bool escape_pressed = false;  // since the last frame, repeats not counted
    std::deque<int> focus_moves;  // +1 for Tab, -1 for Shift+Tab, in arrival order

    // Notes a key message; true when the message is the wizard's alone and
    // must not reach the toolkit (Tab is handled by the control registry).
    bool take(UINT message, WPARAM wparam, LPARAM lparam);
};

}  // namespace tamrik
