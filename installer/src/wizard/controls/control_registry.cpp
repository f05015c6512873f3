#include "wizard/controls/control_registry.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace tamrik {

struct ControlRegistry::State {
    ControlSnapshot drawn;     // the last complete frame
    ControlSnapshot building;  // the frame being drawn

    // The focused control. The toolkit's NavId is set to it every frame: the
    // toolkit's own choices (the first item of a window that appears) would
    // otherwise show a second focus frame.
    std::uint32_t focus = 0;
    std::uint32_t focus_request = 0;  // to be focused where it is drawn next
    // The focus frame shows after keyboard use and on a new page, and hides
    // after a click, as in Windows dialogs. The toolkit would hide it for good
    // without its keyboard navigation, so it is set anew every frame.
    bool frame_shown = true;
    std::uint32_t press = 0;          // pressed in this frame
    int move = 0;                     // Tab direction asked for

    std::deque<std::uint32_t> presses_from_outside;
    std::uint32_t focus_from_outside = 0;

    FocusScene scene_at_start;
    std::optional<FocusScene> settled;  // the scene whose initial focus was given
    std::uint32_t focus_before_dialog = 0;

    Zone zone = Zone::Page;
    int container = -1;
    bool blocked = false;
    int unlisted = 0;
};

ControlRegistry::ControlRegistry() : state_(std::make_unique<State>()) {}
ControlRegistry::~ControlRegistry() = default;

namespace {

using ControlState = ControlRegistry::State;

ControlRegistry* g_registry = nullptr;

ControlState& state() { return g_registry->state(); }

ControlRect to_rect(const ImRect& rect) {
    return ControlRect{rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
}

bool is_text_field(const ControlSnapshot& snapshot, std::uint32_t id) {
    const ControlEntry* entry = find_control(snapshot, id);
    return entry != nullptr && entry->role == ControlRole::EditableText && !entry->read_only;
}

void ask_focus(std::uint32_t id, bool shows_frame) {
    ControlState& s = state();
    s.focus = id;
    s.focus_request = id;
    s.frame_shown = shows_frame;
}

// The initial focus of a scene that appeared, once its first frame is drawn whole.
void settle_focus(FocusScene scene) {
    ControlState& s = state();
    const ControlSnapshot& now = s.building;
    std::uint32_t target = initial_focus(now);
    if (s.settled && s.settled->page == scene.page && s.settled->dialog && !scene.dialog) {
        // Back from the dialog: where the focus was before it.
        const auto ring = tab_ring(now);
        if (std::find(ring.begin(), ring.end(), s.focus_before_dialog) != ring.end()) {
            target = s.focus_before_dialog;
        }
    }
    if (scene.dialog && !(s.settled && s.settled->dialog)) s.focus_before_dialog = s.focus;
    s.settled = scene;
    if (target != 0) {
        ask_focus(target, true);
    } else {
        s.focus = 0;
        s.focus_request = 0;
    }
}

}  // namespace

void use_control_registry(ControlRegistry* registry) { g_registry = registry; }

void configure_keyboard(ImGuiIO& io) {
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    io.KeyMap[ImGuiKey_Tab] = -1;
    io.KeyMap[ImGuiKey_Escape] = -1;
}

void request_focus_move(int direction) { state().move = direction; }

void request_press(std::uint32_t id) { state().presses_from_outside.push_back(id); }

void request_focus(std::uint32_t id) { state().focus_from_outside = id; }

const ControlSnapshot& drawn_controls() { return state().drawn; }

void begin_control_frame(FocusScene scene) {
    ControlState& s = state();
    ImGuiContext& g = *GImGui;
    const ImGuiIO& io = g.IO;
    const ControlSnapshot& last = s.drawn;
    s.scene_at_start = scene;

    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        s.frame_shown = false;
    }
    const bool editing = g.ActiveId != 0 && is_text_field(last, g.ActiveId);

    std::uint32_t target = 0;
    if (s.move != 0) {
        target = next_in_ring(tab_ring(last), s.focus, s.move);
    } else if (s.focus_from_outside != 0) {
        const auto ring = tab_ring(last);
        if (std::find(ring.begin(), ring.end(), s.focus_from_outside) != ring.end()) {
            target = s.focus_from_outside;
        }
    }
    s.move = 0;
    s.focus_from_outside = 0;
    if (target != 0) {
        // Leaving the field keeps its text as typed.
        if (editing && g.ActiveId != target) ImGui::ClearActiveID();
        ask_focus(target, true);
    }

    s.press = 0;
    const bool plain = !io.KeyCtrl && !io.KeyAlt;
    // Key-down only: a held key repeats no press, its release presses nothing.
    if (plain && ImGui::IsKeyPressedMap(ImGuiKey_Enter, false)) {
        // In the field Enter ends the edit (the field sees it too) and goes on.
        s.press = editing ? default_control(last) : enter_target(last, s.focus);
    } else if (plain && !editing && ImGui::IsKeyPressedMap(ImGuiKey_Space, false) &&
               is_pressable(last, s.focus)) {
        s.press = s.focus;
    }
    if (s.press == 0) {
        while (!s.presses_from_outside.empty() && s.press == 0) {
            const std::uint32_t id = s.presses_from_outside.front();
            s.presses_from_outside.pop_front();
            if (is_pressable(last, id)) s.press = id;
        }
    }

    g.NavId = s.focus;
    g.NavDisableHighlight = !s.frame_shown;
    s.building = ControlSnapshot{};
    s.zone = Zone::Page;
    s.container = -1;
    s.blocked = false;
    s.unlisted = 0;
}

bool end_control_frame(FocusScene scene, std::string_view title, bool result_page) {
    ControlState& s = state();
    s.building.title = std::string(title);
    s.building.result_page = result_page;
    // A scene that changed during the frame was drawn half old, half new:
    // its initial focus waits for a frame drawn whole.
    const bool settling = scene != s.settled && scene == s.scene_at_start;
    if (settling) settle_focus(scene);

    const ControlEntry* focused = find_control(s.building, s.focus);
    s.building.focused = focused != nullptr && focused->focusable ? s.focus : 0;
    if (focused == nullptr && s.focus_request == 0) s.focus = 0;
    s.press = 0;
    s.drawn = std::move(s.building);
    s.building = ControlSnapshot{};
    return settling;
}

}  // namespace tamrik

namespace tamrik::ui {

namespace {

ControlEntry& add_entry(ControlRole role, std::string_view name, const ImRect& rect,
                        std::optional<Zone> zone) {
    ControlState& s = state();
    ControlEntry entry;
    entry.role = role;
    entry.name = std::string(name);
    entry.rect = to_rect(rect);
    entry.zone = zone.value_or(s.zone);
    entry.container = s.container;
    entry.offscreen = !ImGui::IsRectVisible(rect.Min, rect.Max);
    s.building.entries.push_back(std::move(entry));
    return s.building.entries.back();
}

}  // namespace

bool control(const ControlInfo& info) {
    ControlState& s = state();
    ImGuiContext& g = *GImGui;
    const std::uint32_t id = info.id != 0 ? info.id : g.LastItemData.ID;
    const ImRect rect = g.LastItemData.Rect;
    const bool blocked = s.blocked && s.container < 0;
    const bool available = info.enabled && !blocked;

    ControlEntry& entry = add_entry(info.role, info.name, rect, info.zone);
    entry.id = id;
    entry.value = std::string(info.value);
    entry.checked = info.checked;
    entry.read_only = info.read_only;
    entry.is_default = info.is_default;
    entry.unavailable = !available;
    entry.focusable = info.focusable && available && id != 0;
    if (!entry.focusable) return false;

    // Pressed by the pointer (or a field that starts editing): the focus comes along.
    if (ImGui::IsItemActivated() && g.LastItemData.ID == id) s.focus = id;
    if (s.focus_request == id && !is_text_field(s.building, id)) {
        s.focus_request = 0;
        if (s.frame_shown) ImGui::ScrollToRect(ImGui::GetCurrentWindow(), rect);
    }
    if (s.focus == id) g.NavId = id;
    const bool pressed = s.press == id && is_pressable(s.building, id);
    if (pressed) s.press = 0;
    return pressed;
}

void accessible_text(std::string_view text, const ImRect& rect, std::string_view value) {
    if (text.empty()) return;
    ControlEntry& entry = add_entry(ControlRole::StaticText, text, rect, std::nullopt);
    entry.value = std::string(value);
    entry.unavailable = state().blocked && state().container < 0;
}

void accessible_item(ControlRole role, std::string_view name, std::string_view value,
                     const ImRect& rect) {
    ControlEntry& entry = add_entry(role, name, rect, std::nullopt);
    entry.value = std::string(value);
    entry.unavailable = state().blocked && state().container < 0;
}

bool has_focus(std::uint32_t id) { return id != 0 && state().focus == id; }

bool take_focus_request(std::uint32_t id) {
    ControlState& s = state();
    if (id == 0 || s.focus_request != id) return false;
    s.focus_request = 0;
    return true;
}

void focus_by_pointer(std::uint32_t id) { ask_focus(id, false); }

void set_zone(Zone zone) { state().zone = zone; }

void set_blocked(bool blocked) { state().blocked = blocked; }

void begin_dialog(std::string_view name, std::uint32_t id) {
    ControlState& s = state();
    ControlEntry& entry = add_entry(ControlRole::Dialog, name, ImRect(), std::nullopt);
    entry.id = id;
    s.container = static_cast<int>(s.building.entries.size()) - 1;
}

void end_dialog(const ImRect& rect) {
    ControlState& s = state();
    if (s.container < 0) return;
    ControlEntry& dialog = s.building.entries[static_cast<std::size_t>(s.container)];
    dialog.rect = to_rect(rect);
    dialog.offscreen = false;
    s.container = -1;
}

UnlistedTexts::UnlistedTexts() { ++state().unlisted; }
UnlistedTexts::~UnlistedTexts() { --state().unlisted; }
bool texts_listed() { return state().unlisted == 0; }

}  // namespace tamrik::ui
