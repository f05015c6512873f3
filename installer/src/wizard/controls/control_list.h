#pragma once
// The controls and texts of the frame just drawn, kept until the next frame:
// the keyboard's Tab ring, the Enter key and the window's accessibility tree
// all read them. The drawing helpers (ui.h) fill a new list every frame, so
// the list always says what the window shows. Pure data and decisions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

enum class ControlRole { PushButton, CheckButton, EditableText, StaticText, ProgressBar, Link, Dialog };

// Where a control stands in the Tab order and in reading order: the page
// first, then the navigation bar (its back button, the primary button, the
// cancel link), the sidebar, the title bar. Within a zone, drawing order.
enum class Zone { Page, NavBack, NavPrimary, NavCancel, Sidebar, TitleBar };

struct ControlRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

struct ControlEntry {
    std::uint32_t id = 0;  // the toolkit's id of a control; 0 for a text
    ControlRole role = ControlRole::StaticText;
    std::string name;      // the visible label
    std::string value;     // a field's text, a progress percentage, a link's address
    ControlRect rect;      // client pixels
    Zone zone = Zone::Page;
    bool focusable = false;
    bool unavailable = false;
    bool checked = false;
    bool read_only = false;
    bool offscreen = false;
    bool is_default = false;  // a dialog's default button, when not its first
    int container = -1;    // index of the dialog entry that holds it; -1: the window
    friend bool operator==(const ControlEntry&, const ControlEntry&) = default;
};

// One drawn frame as the keyboard and assistive technology see it.
struct ControlSnapshot {
    std::vector<ControlEntry> entries;  // in drawing order
    std::uint32_t focused = 0;          // the focused control's id; 0: none
    std::string title;                  // the page's heading
    bool result_page = false;           // Finished or Failed
};

// Entries in accessible order: the window's own children in reading order
// (by zone, then drawing order), then the children of a dialog. Child id n
// (1-based) of the window is the entry at position n - 1.
struct AccessibleOrder {
    std::vector<int> entries;
    int top_level = 0;  // the first `top_level` are the window's own children
};
AccessibleOrder accessible_order(const ControlSnapshot& snapshot);
// Child id (1-based) of the entry at `index`; 0 when it is not in the order.
int child_id_of(const AccessibleOrder& order, int index);
// Index of the shown dialog's entry; -1 when none is shown.
int dialog_index(const ControlSnapshot& snapshot);

// Controls that Tab visits, first to last: while a dialog is shown only its
// own, else those of the window; never an unavailable one.
std::vector<std::uint32_t> tab_ring(const ControlSnapshot& snapshot);
// The next control from `current` in `direction` (+1 Tab, -1 Shift+Tab),
// wrapping around; from a control outside the ring, the first or the last.
// 0 when the ring is empty.
std::uint32_t next_in_ring(const std::vector<std::uint32_t>& ring, std::uint32_t current,
                           int direction);

// The page's default button (the enabled primary button of the navigation
// bar; in a dialog the button marked default, else its first button). 0 when
// there is none or it is disabled.
std::uint32_t default_control(const ControlSnapshot& snapshot);
// Where the focus goes when a page or a dialog appears: the default button,
// else the page's first control, else nothing (0).
std::uint32_t initial_focus(const ControlSnapshot& snapshot);
// What Enter presses with `focused` holding the focus: a focused button or
// link itself, otherwise the default button. 0: nothing.
std::uint32_t enter_target(const ControlSnapshot& snapshot, std::uint32_t focused);
// Whether Space or assistive technology may press the control with this id.
bool is_pressable(const ControlSnapshot& snapshot, std::uint32_t id);

const ControlEntry* find_control(const ControlSnapshot& snapshot, std::uint32_t id);

// The default action's name as screen readers speak it; empty for none.
std::string_view default_action_name(const ControlEntry& entry);

// What changed between two frames, for assistive technology.
enum class AccessEventKind {
    Focus,          // child: the focused control (0: the window itself)
    NameChange,     // child 0: the page changed; else that text changed
    Reorder,        // the set of children changed (child 0)
    ValueChange,    // child: a field's text or the progress
    StateChange,    // child: checked or enabled state
    DialogStart,    // child: the dialog
    DialogEnd,      // child 0
    Alert,          // child: the result page's heading
};
struct AccessEvent {
    AccessEventKind kind;
    int child;
    friend bool operator==(const AccessEvent&, const AccessEvent&) = default;
};
// Events that turn `before` into `after`; child ids are those of `after`.
std::vector<AccessEvent> access_events(const ControlSnapshot& before, const ControlSnapshot& after);

}  // namespace tamrik
