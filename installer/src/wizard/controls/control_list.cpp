/*
 * Answers questions about one drawn frame, or about the difference between two, without touching
 * the toolkit or keeping state. Most answers rest on children_of, which puts the entries of the
 * window or of a dialog in reading order; the Tab ring, the default button, the initial focus and
 * the accessible child ids are all built on it. Entries are referred to by index into the
 * snapshot, controls by id, where 0 stands for none. While a dialog is shown, the keyboard answers
 * come from its children alone.
 */
#include "wizard/controls/control_list.h"

#include <algorithm>

namespace tamrik {

namespace {

// Roles that Enter presses themselves. A check box is left out, so Enter on it goes to the default
// button, while is_pressable still accepts it.
bool is_button_like(ControlRole role) {
    return role == ControlRole::PushButton || role == ControlRole::Link;
}

// Indices of the entries directly in `container` (-1: the window), in
// reading order.
std::vector<int> children_of(const ControlSnapshot& snapshot, int container) {
    std::vector<int> children;
    for (int i = 0; i < static_cast<int>(snapshot.entries.size()); ++i) {
        if (snapshot.entries[i].container == container) children.push_back(i);
    }
    // A dialog is in front of everything else.
    const auto rank = [&](int i) {
        // Zones count from 0, so -1 puts a dialog ahead of the whole page.
        const ControlEntry& entry = snapshot.entries[static_cast<std::size_t>(i)];
        return entry.role == ControlRole::Dialog ? -1 : static_cast<int>(entry.zone);
    };
    // The sort must be stable to keep drawing order within a zone: entries drawn with ranks 3, 0,
    // 2, 0 come out as 0, 0, 2, 3, the two zeros as they were drawn.
    std::stable_sort(children.begin(), children.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return children;
}

// Same controls and texts in the same places of the order: then entries
// can be compared one by one.
bool same_structure(const ControlSnapshot& a, const ControlSnapshot& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const ControlEntry& x = a.entries[i];
        const ControlEntry& y = b.entries[i];
        // Names, values and states are left out on purpose, since access_events reports those
        // entry by entry.
        if (x.id != y.id || x.role != y.role || x.container != y.container) return false;
    }
    return true;
}

int focus_child(const ControlSnapshot& snapshot, const AccessibleOrder& order) {
    for (int i = 0; i < static_cast<int>(snapshot.entries.size()); ++i) {
        // Texts have id 0, so without the first test a frame with no focus would match the first
        // text.
        if (snapshot.focused != 0 && snapshot.entries[i].id == snapshot.focused) {
            return child_id_of(order, i);
        }
    }
    return 0;
}

}  // namespace

// Example: a page text (entry 0), a dialog (1) and its two buttons (2, 3) give the order 1, 0, 2,
// 3 with top_level 2, so the first button is child 3.
AccessibleOrder accessible_order(const ControlSnapshot& snapshot) {
    AccessibleOrder order;
    order.entries = children_of(snapshot, -1);
    order.top_level = static_cast<int>(order.entries.size());
    // The bound is top_level, not the growing list, so the appended children are not searched for
    // dialogs in turn.
    for (int i = 0; i < order.top_level; ++i) {
        const int index = order.entries[i];
        if (snapshot.entries[index].role != ControlRole::Dialog) continue;
        for (int child : children_of(snapshot, index)) order.entries.push_back(child);
    }
    return order;
}

int child_id_of(const AccessibleOrder& order, int index) {
    const auto found = std::find(order.entries.begin(), order.entries.end(), index);
    return found == order.entries.end() ? 0 : static_cast<int>(found - order.entries.begin()) + 1;
}

int dialog_index(const ControlSnapshot& snapshot) {
    for (int i = 0; i < static_cast<int>(snapshot.entries.size()); ++i) {
        if (snapshot.entries[i].role == ControlRole::Dialog) return i;
    }
    return -1;
}

std::vector<std::uint32_t> tab_ring(const ControlSnapshot& snapshot) {
    std::vector<std::uint32_t> ring;
    // With no dialog, dialog_index gives -1, which is also the container number of the window, so
    // one call serves both cases.
    for (int index : children_of(snapshot, dialog_index(snapshot))) {
        const ControlEntry& entry = snapshot.entries[index];
        if (entry.id != 0 && entry.focusable && !entry.unavailable) ring.push_back(entry.id);
    }
    return ring;
}

std::uint32_t next_in_ring(const std::vector<std::uint32_t>& ring, std::uint32_t current,
                           int direction) {
    if (ring.empty()) return 0;
    const auto found = std::find(ring.begin(), ring.end(), current);
    // This also covers a focus of 0: Tab enters the ring at its start, Shift+Tab at its end.
    if (found == ring.end()) return direction < 0 ? ring.back() : ring.front();
    const auto size = static_cast<std::ptrdiff_t>(ring.size());
    const std::ptrdiff_t at = found - ring.begin();
    // In C++ the remainder of a negative number is negative, hence the added size: in a ring of 3,
    // going back from 0 gives -1, then 2. The signed types matter here, as an unsigned -1 would
    // wrap.
    return ring[static_cast<std::size_t>(((at + (direction < 0 ? -1 : 1)) % size + size) % size)];
}

const ControlEntry* find_control(const ControlSnapshot& snapshot, std::uint32_t id) {
    // Without this, id 0 would find the first text. The pointer returned points into the snapshot
    // and is good only while its entries stay unchanged.
    if (id == 0) return nullptr;
    for (const ControlEntry& entry : snapshot.entries) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// In the window only an available primary button counts, so a disabled one gives 0. In a dialog an
// available button marked default wins wherever it stands, and the first available one is the
// fallback.
std::uint32_t default_control(const ControlSnapshot& snapshot) {
    const int dialog = dialog_index(snapshot);
    std::uint32_t first_in_dialog = 0;
    for (int index : children_of(snapshot, dialog)) {
        const ControlEntry& entry = snapshot.entries[index];
        if (entry.role != ControlRole::PushButton || entry.unavailable) continue;
        if (dialog < 0) {
            if (entry.zone == Zone::NavPrimary) return entry.id;
        } else if (entry.is_default) {
            return entry.id;
        } else if (first_in_dialog == 0) {
            // The search goes on after this, as a later button may be the marked one.
            first_in_dialog = entry.id;
        }
    }
    return first_in_dialog;
}

std::uint32_t initial_focus(const ControlSnapshot& snapshot) {
    if (const std::uint32_t id = default_control(snapshot)) return id;
    const int dialog = dialog_index(snapshot);
    for (int index : children_of(snapshot, dialog)) {
        const ControlEntry& entry = snapshot.entries[index];
        // In the window, just the page's own controls qualify, so the focus does not start on the
        // bar, sidebar or title bar. A page whose primary button is disabled starts on its first
        // usable control.
        if (entry.id != 0 && entry.focusable && !entry.unavailable &&
            (dialog >= 0 || entry.zone == Zone::Page)) {
            return entry.id;
        }
    }
    return 0;
}

// begin_control_frame asks this of the last frame and ui::control of the one being drawn, so a
// press is dropped if its control has become unavailable in between.
bool is_pressable(const ControlSnapshot& snapshot, std::uint32_t id) {
    const ControlEntry* entry = find_control(snapshot, id);
    if (entry == nullptr || entry->unavailable) return false;
    return is_button_like(entry->role) || entry->role == ControlRole::CheckButton;
}

std::uint32_t enter_target(const ControlSnapshot& snapshot, std::uint32_t focused) {
    const ControlEntry* entry = find_control(snapshot, focused);
    if (entry != nullptr && !entry->unavailable && is_button_like(entry->role)) return focused;
    return default_control(snapshot);
}

std::string_view default_action_name(const ControlEntry& entry) {
    if (entry.unavailable) return {};
    switch (entry.role) {
        case ControlRole::PushButton: return "Нажать";
        case ControlRole::CheckButton: return entry.checked ? "Снять флажок" : "Установить флажок";
        case ControlRole::Link: return "Перейти";
        default: return {};
    }
}

// The branches exclude each other, from the widest change to the narrowest: page, dialog, set of
// entries, single entries. A wider one replaces the detailed events below it. Entries that merely
// move raise nothing, and two equal frames give an empty list.
std::vector<AccessEvent> access_events(const ControlSnapshot& before, const ControlSnapshot& after) {
    std::vector<AccessEvent> events;
    const AccessibleOrder order = accessible_order(after);
    // A page is recognised by its title, so a changed title counts as a new page.
    const bool page_changed = before.title != after.title;
    const int dialog_before = dialog_index(before);
    const int dialog_after = dialog_index(after);
    // One question after another: a new dialog in the old one's place.
    const bool dialog_replaced = dialog_before >= 0 && dialog_after >= 0 &&
                                 before.entries[static_cast<std::size_t>(dialog_before)].id !=
                                     after.entries[static_cast<std::size_t>(dialog_after)].id;

    if (page_changed) {
        events.push_back({AccessEventKind::NameChange, 0});
        events.push_back({AccessEventKind::Reorder, 0});
        if (after.result_page) {
            for (int index : order.entries) {
                const ControlEntry& entry = after.entries[index];
                if (entry.zone == Zone::Page && entry.role == ControlRole::StaticText) {
                    events.push_back({AccessEventKind::Alert, child_id_of(order, index)});
                    break;
                }
            }
        }
    } else if ((dialog_before >= 0) != (dialog_after >= 0) || dialog_replaced) {
        events.push_back({AccessEventKind::Reorder, 0});
        // When one dialog replaces another both events are sent, the end of the old before the
        // start of the new.
        if (dialog_before >= 0) events.push_back({AccessEventKind::DialogEnd, 0});
        if (dialog_after >= 0) {
            events.push_back({AccessEventKind::DialogStart, child_id_of(order, dialog_after)});
        }
    } else if (!same_structure(before, after)) {
        events.push_back({AccessEventKind::Reorder, 0});
    } else {
        for (int index : order.entries) {
            // The index comes from the order of `after`, but same_structure has shown that it
            // means the same entry in both frames.
            const ControlEntry& was = before.entries[index];
            const ControlEntry& is = after.entries[index];
            const int child = child_id_of(order, index);
            if (was.name != is.name) events.push_back({AccessEventKind::NameChange, child});
            if (was.value != is.value) events.push_back({AccessEventKind::ValueChange, child});
            if (was.checked != is.checked || was.unavailable != is.unavailable ||
                was.focusable != is.focusable) {
                events.push_back({AccessEventKind::StateChange, child});
            }
        }
    }

    // Focus comes last, after the events that describe the new children. A page or dialog change
    // sends it even if the focused id stayed the same, since its child number may differ.
    if (page_changed || before.focused != after.focused || (dialog_before >= 0) != (dialog_after >= 0) ||
        dialog_replaced) {
        events.push_back({AccessEventKind::Focus, focus_child(after, order)});
    }
    return events;
}

}  // namespace tamrik
