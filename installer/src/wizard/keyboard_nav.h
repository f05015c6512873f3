#pragma once
// Keyboard use of the whole wizard: Tab and Shift+Tab move the focus through
// every control in the order the frame draws them, Space or Enter presses the
// focused one. The toolkit's own Tab only visits text fields, so Tab is
// handled here.

namespace tamrik {

// Call right after the toolkit's NewFrame: moves the focus one control
// forward (direction > 0) or back (direction < 0) by the end of the next frame.
void request_focus_move(int direction);

// Call after the frame's controls are drawn: whether the focused control was
// among them (after a page change it may be gone; Tab then starts afresh).
void note_focus_presence();

// Call before NewFrame: Enter presses the focused control like Space, unless
// a text field takes the key.
void press_focused_with_enter(bool enter_down);

}  // namespace tamrik
