#pragma once
// The wizard window for screen readers: Microsoft Active Accessibility.
// WM_GETOBJECT for the client area is answered with an IAccessible that reads
// the list of the last drawn frame (controls/control_registry.h): every control and text
// of the page as a child, the cancel dialog as a child with children of its
// own. Default actions come back to the window as a posted message and press
// the control in the next frame, as a click would. After every frame the
// changes are announced with NotifyWinEvent.
#include <windows.h>

#include <memory>
#include <optional>

#include "system/com.h"

namespace tamrik {

class AccessibleWindow {
public:
    // The window's thread joins a single-threaded COM apartment for the
    // window's life (join_apartment, or the first reader's question, whichever
    // comes first): readers in other processes call in through it. Made
    // before the window shows, so no reader ever gets the system's stand-in.
    explicit AccessibleWindow(HWND window);
    void join_apartment();
    ~AccessibleWindow();
    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;

    // The answer to a message of its own (WM_GETOBJECT, the posted actions);
    // none for any other message.
    std::optional<LRESULT> handle(UINT message, WPARAM wparam, LPARAM lparam);
    // After a frame is drawn: announces what changed.
    void frame_drawn();

    struct Tree;

private:
    bool joined_ = false;
    std::optional<ComApartment> apartment_;
    std::shared_ptr<Tree> tree_;
};

}  // namespace tamrik
