/*
 * Sorts window messages by what they mean for drawing and input, and collects the keys the wizard
 * reads itself. Whoever calls take must clear escape_pressed and empty focus_moves, because take
 * only ever adds to them.
 */
#include "wizard/window/window_input.h"

namespace tamrik {

bool changes_picture(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE: case WM_MOUSELEAVE: case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL:
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR:
        case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ACTIVATE: case WM_SIZE: case WM_SHOWWINDOW:
        case WM_PAINT: case WM_CLOSE: case WM_DPICHANGED: case WM_DISPLAYCHANGE:
        case WM_CAPTURECHANGED: case WM_EXITSIZEMOVE:
            return true;
        default:
            return false;
    }
}

// Each message here is also in changes_picture, so a transition that ends a round of message
// handling has a frame due.
bool is_input_transition(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
            return true;
        default:
            return false;
    }
}

bool WizardKeys::take(UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && wparam == VK_TAB) {
        // GetKeyState sets the top bit of a SHORT while the key is held, hence the test for a
        // negative value. Auto-repeated Tab presses each add a move.
        if (message == WM_KEYDOWN) focus_moves.push_back(GetKeyState(VK_SHIFT) < 0 ? -1 : +1);
        return true;
    }
    // TranslateMessage turns the Tab press into a character message as well, which has to be held
    // back too.
    if (message == WM_CHAR && wparam == L'\t') return true;
    // Bit 30 is set when the key was already down, so holding Escape counts once. The message is
    // not consumed and still goes on to the toolkit.
    if (message == WM_KEYDOWN && wparam == VK_ESCAPE && (lparam & (1 << 30)) == 0) {
        escape_pressed = true;
    }
    return false;
}

}  // namespace tamrik
