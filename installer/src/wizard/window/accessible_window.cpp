/*
 * Answers screen readers with IAccessible objects that read a shared copy of the last drawn frame.
 * The window and its nodes hold one Tree: frame_drawn replaces its snapshot and order, handle
 * gives out a node for the client area, and the destructor clears alive so that nodes still held
 * elsewhere answer RPC_E_DISCONNECTED. Nodes only read the tree; a press or focus request is
 * posted by control id, and handle passes it on and asks for a new frame. The tree has no lock, so
 * frames, messages and reader calls have to run on the window's thread.
 */
#include "wizard/window/accessible_window.h"

#include <oleacc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "wizard/controls/control_list.h"
#include "wizard/controls/control_registry.h"

namespace tamrik {

namespace {

// Posted by the object to its own window, so that the control acts inside a
// frame like a click does, not inside the reader's call.
constexpr UINT PRESS_MESSAGE = WM_APP + 0x51;
// Both messages carry the control's id in wparam, not its index: the snapshot may be replaced
// before the message is dispatched, and an index could then name another control.
constexpr UINT FOCUS_MESSAGE = WM_APP + 0x52;

}  // namespace

// What the objects read: the last drawn frame of a window that may be gone.
struct AccessibleWindow::Tree {
    HWND window = nullptr;
    ControlSnapshot snapshot;
    // Holds indices into snapshot.entries, so the two must be replaced together. The first
    // top_level of them are the window's own children.
    AccessibleOrder order;
    // Cleared by AccessibleWindow's destructor and not set again. Nodes test it before they use
    // the window handle, which may be invalid by then.
    bool alive = true;
};

namespace {

using Tree = AccessibleWindow::Tree;

// oleacc is no known DLL: imported, it would be looked for beside the
// program first, so it is loaded from the system folder at run time.
struct Oleacc {
    using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    // Both pointers stay null when the DLL or the export can't be found, so callers must test
    // them: handle then leaves WM_GETOBJECT unanswered and get_accParent returns E_FAIL.
    LresultFromObjectFn lresult_from_object = nullptr;
    CreateStdAccessibleObjectFn create_std_accessible_object = nullptr;

    static const Oleacc& get() {
        // Loaded once, on the first call. The module is not freed, so the pointers stay valid
        // until the process ends.
        static const Oleacc oleacc = [] {
            Oleacc loaded;
            if (HMODULE module = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
                loaded.lresult_from_object = reinterpret_cast<LresultFromObjectFn>(
                    reinterpret_cast<void*>(GetProcAddress(module, "LresultFromObject")));
                loaded.create_std_accessible_object = reinterpret_cast<CreateStdAccessibleObjectFn>(
                    reinterpret_cast<void*>(GetProcAddress(module, "CreateStdAccessibleObject")));
            }
            return loaded;
        }();
        return oleacc;
    }
};

// The length is passed, so an empty text gives an empty BSTR and not null, and embedded zeros
// survive. The caller of the accessor owns the string and frees it with SysFreeString.
BSTR to_bstr(std::string_view text) {
    const std::wstring wide = to_wide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Without a default case a compiler can warn when a role is added but not mapped; a value outside
// the list falls through to the generic client role.
long msaa_role(ControlRole role) {
    switch (role) {
        case ControlRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case ControlRole::CheckButton: return ROLE_SYSTEM_CHECKBUTTON;
        case ControlRole::EditableText: return ROLE_SYSTEM_TEXT;
        case ControlRole::StaticText: return ROLE_SYSTEM_STATICTEXT;
        case ControlRole::ProgressBar: return ROLE_SYSTEM_PROGRESSBAR;
        case ControlRole::Link: return ROLE_SYSTEM_LINK;
        case ControlRole::Dialog: return ROLE_SYSTEM_DIALOG;
    }
    return ROLE_SYSTEM_CLIENT;
}

// An unmapped kind is announced as a reorder, which tells readers that the children changed.
DWORD winevent_of(AccessEventKind kind) {
    switch (kind) {
        case AccessEventKind::Focus: return EVENT_OBJECT_FOCUS;
        case AccessEventKind::NameChange: return EVENT_OBJECT_NAMECHANGE;
        case AccessEventKind::Reorder: return EVENT_OBJECT_REORDER;
        case AccessEventKind::ValueChange: return EVENT_OBJECT_VALUECHANGE;
        case AccessEventKind::StateChange: return EVENT_OBJECT_STATECHANGE;
        case AccessEventKind::DialogStart: return EVENT_SYSTEM_DIALOGSTART;
        case AccessEventKind::DialogEnd: return EVENT_SYSTEM_DIALOGEND;
        case AccessEventKind::Alert: return EVENT_SYSTEM_ALERT;
    }
    return EVENT_OBJECT_REORDER;
}

// The window's client area (dialog_id 0) or the shown dialog: children are
// simple elements, except the dialog, which is an object of its own. Every
// answer comes from the tree's last frame.
class AccessibleNode final : public IAccessible {
public:
    AccessibleNode(std::shared_ptr<Tree> tree, std::uint32_t dialog_id)
        : tree_(std::move(tree)), dialog_id_(dialog_id) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Single inheritance lets one pointer serve all three interfaces. Any other interface gets
        // null and E_NOINTERFACE.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count is kept in a local because references_ is gone once the node deletes itself. It is
    // a plain integer, so AddRef and Release must not run on two threads at once.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: readers use the interface's own methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // Zero type infos agrees with the E_NOTIMPL of the three methods below.
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        if (!tree_->alive) return RPC_E_DISCONNECTED;
        // The dialog's parent is a fresh node for the client area; the client area's own parent is
        // the system's standard object for the window, made by oleacc.
        if (is_dialog()) return make_node(0, parent);
        const auto create = Oleacc::get().create_std_accessible_object;
        if (create == nullptr) return E_FAIL;
        return create(tree_->window, OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
    }

    // Counts direct children only, so the dialog is one child of the window and its contents are
    // not counted. A node whose dialog has closed reports 0 here, while the methods that use
    // resolve report it as disconnected.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        if (!tree_->alive) return RPC_E_DISCONNECTED;
        *count = static_cast<long>(children().size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        // Only the window's node leaves entry null, when asked for itself, and it is no child of
        // its own.
        if (entry == nullptr) return E_INVALIDARG;
        // Without the is_dialog test, a dialog node asked about CHILDID_SELF would hand out
        // another node for the same dialog as its child.
        if (entry->role == ControlRole::Dialog && !is_dialog()) return make_node(entry->id, object);
        return S_FALSE;  // a simple element: ask me about it
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        const ControlEntry* entry = nullptr;
        // A null entry after success means the client area itself, which goes by the snapshot's
        // title.
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        *name = to_bstr(entry != nullptr ? entry->name : tree_->snapshot.title);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        if (entry == nullptr) return S_FALSE;
        // A field has a value even when it is empty; other things only when set.
        if (entry->value.empty() && entry->role != ControlRole::EditableText) return S_FALSE;
        *value = to_bstr(entry->value);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return no_text(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return no_text(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return no_text(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        // Sets VT_EMPTY first, so the caller can clear the result even when resolve fails.
        VariantInit(role);
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        role->vt = VT_I4;
        role->lVal = entry != nullptr ? msaa_role(entry->role) : ROLE_SYSTEM_CLIENT;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        VariantInit(state);
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        // Focus needs two things: the window has the keyboard focus and the snapshot names the
        // control. GetFocus sees only the calling thread's windows, so this relies on being called
        // on the window's thread.
        const bool window_focused = GetFocus() == tree_->window;
        long flags = 0;
        if (entry == nullptr) {
            flags = STATE_SYSTEM_FOCUSABLE;
            // A focused id of 0 means that no control has the focus, so the client area itself
            // reports it.
            if (window_focused && tree_->snapshot.focused == 0) flags |= STATE_SYSTEM_FOCUSED;
        } else {
            if (entry->focusable) flags |= STATE_SYSTEM_FOCUSABLE;
            if (entry->focusable && window_focused && entry->id == tree_->snapshot.focused) {
                flags |= STATE_SYSTEM_FOCUSED;
            }
            if (entry->unavailable) flags |= STATE_SYSTEM_UNAVAILABLE;
            if (entry->checked) flags |= STATE_SYSTEM_CHECKED;
            if (entry->read_only) flags |= STATE_SYSTEM_READONLY;
            if (entry->offscreen) flags |= STATE_SYSTEM_OFFSCREEN;
            if (entry->role == ControlRole::Link) flags |= STATE_SYSTEM_LINKED;
        }
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        VariantInit(focus);
        if (!tree_->alive) return RPC_E_DISCONNECTED;
        if (GetFocus() != tree_->window) return S_FALSE;  // VT_EMPTY: not here
        // A direct child with the focus is reported by its position: the second child gives 2. If
        // none matches, the answer stays CHILDID_SELF.
        const std::vector<int> list = children();
        const std::uint32_t focused = tree_->snapshot.focused;
        focus->vt = VT_I4;
        focus->lVal = CHILDID_SELF;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Texts carry id 0 too, so without the test for 0 they would all match when nothing
            // has the focus.
            if (focused != 0 && tree_->snapshot.entries[static_cast<std::size_t>(list[i])].id == focused) {
                focus->lVal = static_cast<long>(child_id(list, i));
            }
        }
        // The focus inside the dialog, seen from the window: the dialog's element.
        if (!is_dialog() && focus->lVal == CHILDID_SELF && focused != 0) {
            // This id counts through the whole order and may exceed get_accChildCount: with 5
            // top-level children, a result of 7 names an element of the dialog, and resolve on the
            // window's node accepts it.
            const int focused_child = child_id_of(tree_->order, entry_index_of(focused));
            if (focused_child > 0) focus->lVal = focused_child;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        // S_FALSE with VT_EMPTY means that nothing is selected.
        VariantInit(selection);
        return tree_->alive ? S_FALSE : RPC_E_DISCONNECTED;
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action == nullptr) return E_POINTER;
        *action = nullptr;
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        if (entry == nullptr) return S_FALSE;
        const std::string_view name = default_action_name(*entry);
        // An empty name means that there is no action; accDoDefaultAction makes the same test, so
        // an element without a named action can't be pressed.
        if (name.empty()) return S_FALSE;
        *action = to_bstr(name);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        // Only taking the focus is supported. Other flags given along with SELFLAG_TAKEFOCUS are
        // ignored, and S_OK means that the request was posted, not that the focus has moved.
        if (entry == nullptr || !(flags & SELFLAG_TAKEFOCUS) || !entry->focusable) {
            return DISP_E_MEMBERNOTFOUND;
        }
        PostMessageW(tree_->window, FOCUS_MESSAGE, entry->id, 0);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        RECT rect{};
        if (entry != nullptr) {
            // Edges are rounded, not the size: left 10.4 and right 50.6 become 10 and 51, a width
            // of 41. Neighbours that share an edge therefore still meet.
            rect = RECT{std::lround(entry->rect.left), std::lround(entry->rect.top),
                        std::lround(entry->rect.right), std::lround(entry->rect.bottom)};
        } else {
            GetClientRect(tree_->window, &rect);
        }
        // Entry rectangles are in client coordinates while the caller expects screen ones. Only
        // the corner is converted, as the size stays the same.
        POINT corner{rect.left, rect.top};
        ClientToScreen(tree_->window, &corner);
        *left = corner.x;
        *top = corner.y;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        VariantInit(end);
        if (!tree_->alive) return RPC_E_DISCONNECTED;
        if (start.vt != VT_I4) return E_INVALIDARG;
        const long count = static_cast<long>(children().size());
        // 0 stands for no target. Directions that are not handled, such as up or left, leave it so
        // and end in S_FALSE.
        long target = 0;
        if (start.lVal == CHILDID_SELF) {
            if (direction == NAVDIR_FIRSTCHILD) target = 1;
            if (direction == NAVDIR_LASTCHILD) target = count;
        } else if (start.lVal >= 1 && start.lVal <= count) {
            if (direction == NAVDIR_NEXT) target = start.lVal + 1;
            if (direction == NAVDIR_PREVIOUS) target = start.lVal - 1;
        } else {
            return E_INVALIDARG;
        }
        // Covers both ends: with 3 children, next from 3 gives 4 and previous from 1 gives 0. With
        // no children, the first child would be 1, above the count of 0.
        if (target < 1 || target > count) return S_FALSE;
        end->vt = VT_I4;
        end->lVal = target;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (hit == nullptr) return E_POINTER;
        VariantInit(hit);
        if (!tree_->alive) return RPC_E_DISCONNECTED;
        POINT point{x, y};
        ScreenToClient(tree_->window, &point);
        RECT client{};
        GetClientRect(tree_->window, &client);
        if (!PtInRect(&client, point)) return S_FALSE;
        // The right and bottom edges are outside, so a point on the border of two adjoining
        // controls belongs to just one of them.
        const auto inside = [&](const ControlEntry& entry) {
            return point.x >= entry.rect.left && point.x < entry.rect.right &&
                   point.y >= entry.rect.top && point.y < entry.rect.bottom;
        };
        const std::vector<int> list = children();
        long found = CHILDID_SELF;
        // Controls before texts: a button's label lies inside the button.
        for (int pass = 0; pass < 2 && found == CHILDID_SELF; ++pass) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const ControlEntry& entry = tree_->snapshot.entries[static_cast<std::size_t>(list[i])];
                // Pass 0 takes entries with an id, the controls; pass 1 takes those with id 0, the
                // texts. Within a pass the first match in order wins, and a match in pass 0 stops
                // the second pass.
                if ((entry.id != 0) == (pass == 0) && inside(entry)) {
                    found = static_cast<long>(child_id(list, i));
                    // The dialog is returned as an object so that the caller can repeat the hit
                    // test on it and reach its children. A point on none of them gives
                    // CHILDID_SELF, the dialog itself.
                    if (entry.role == ControlRole::Dialog) {
                        hit->vt = VT_DISPATCH;
                        return make_node(entry.id, &hit->pdispVal);
                    }
                    break;
                }
            }
        }
        hit->vt = VT_I4;
        hit->lVal = found;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const ControlEntry* entry = nullptr;
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        if (entry == nullptr || default_action_name(*entry).empty()) return DISP_E_MEMBERNOTFOUND;
        // S_OK means that the press was queued. The call returns before the control acts, so a
        // reader isn't kept waiting by what the press sets off.
        PostMessageW(tree_->window, PRESS_MESSAGE, entry->id, 0);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    bool is_dialog() const { return dialog_id_ != 0; }

    // Searches afresh on each call, because an entry's index may differ from frame to frame. The
    // result is -1 when the last frame drew no such control.
    int entry_index_of(std::uint32_t id) const {
        const auto& entries = tree_->snapshot.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].id == id) return static_cast<int>(i);
        }
        return -1;
    }

    // My children as entry indices, child id n at position n - 1.
    std::vector<int> children() const {
        const AccessibleOrder& order = tree_->order;
        if (!is_dialog()) {
            return std::vector<int>(order.entries.begin(), order.entries.begin() + order.top_level);
        }
        const int dialog = entry_index_of(dialog_id_);
        std::vector<int> list;
        if (dialog < 0) return list;
        for (int index : order.entries) {
            // container holds an entry index, not a control id, so it is compared with the
            // dialog's index in the same snapshot.
            if (tree_->snapshot.entries[static_cast<std::size_t>(index)].container == dialog) {
                list.push_back(index);
            }
        }
        return list;
    }

    // Child ids start at 1 because 0 is CHILDID_SELF; resolve subtracts the 1 again, and the two
    // must agree.
    static long child_id(const std::vector<int>&, std::size_t position) {
        return static_cast<long>(position) + 1;
    }

    // The entry a child id names (nullptr: myself). The window's object also
    // answers for the dialog's children by their ids in the whole order, which
    // is how events name them.
    HRESULT resolve(const VARIANT& child, const ControlEntry*& entry) const {
        // The pointer set here leads into the current snapshot and must not be kept past the call,
        // since frame_drawn replaces the entries.
        entry = nullptr;
        if (!tree_->alive) return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4) return E_INVALIDARG;
        const auto& entries = tree_->snapshot.entries;
        if (is_dialog()) {
            const int dialog = entry_index_of(dialog_id_);
            if (dialog < 0) return RPC_E_DISCONNECTED;  // the dialog is closed
            if (child.lVal == CHILDID_SELF) {
                // The dialog has an entry of its own, so CHILDID_SELF gives a non-null entry here,
                // unlike for the window.
                entry = &entries[static_cast<std::size_t>(dialog)];
                return S_OK;
            }
            const std::vector<int> list = children();
            if (child.lVal < 1 || child.lVal > static_cast<long>(list.size())) return E_INVALIDARG;
            entry = &entries[static_cast<std::size_t>(list[static_cast<std::size_t>(child.lVal - 1)])];
            return S_OK;
        }
        if (child.lVal == CHILDID_SELF) return S_OK;
        const AccessibleOrder& order = tree_->order;
        // The range is the whole order, not just the top level: with 5 top-level children and 8
        // entries in all, ids 6 to 8 name the dialog's children.
        if (child.lVal < 1 || child.lVal > static_cast<long>(order.entries.size())) return E_INVALIDARG;
        entry = &entries[static_cast<std::size_t>(order.entries[static_cast<std::size_t>(child.lVal - 1)])];
        return S_OK;
    }

    HRESULT no_text(const VARIANT& child, BSTR* text) const {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        const ControlEntry* entry = nullptr;
        // The child is checked first, so a bad id or a closed window is still an error; S_FALSE is
        // kept for a valid element that has no such text.
        if (const HRESULT hr = resolve(child, entry); FAILED(hr)) return hr;
        return S_FALSE;
    }

    // Makes a new node on each call. Its initial reference passes to the caller, so there is no
    // AddRef here.
    HRESULT make_node(std::uint32_t dialog_id, IDispatch** out) const {
        auto* node = new AccessibleNode(tree_, dialog_id);
        *out = static_cast<IDispatch*>(node);
        return S_OK;
    }

    // Starts at 1 for whoever creates the node, who must release it or hand it on.
    ULONG references_ = 1;
    // Shared ownership keeps the last frame readable memory after the window object is gone.
    std::shared_ptr<Tree> tree_;
    std::uint32_t dialog_id_;
};

}  // namespace

AccessibleWindow::AccessibleWindow(HWND window) : tree_(std::make_shared<Tree>()) { tree_->window = window; }

void AccessibleWindow::join_apartment() {
    if (joined_) return;
    // Set before the attempt, so a failure is not retried on later calls; apartment_ then stays
    // empty.
    joined_ = true;
    if (auto apartment = ComApartment::enter_single_threaded()) apartment_.emplace(std::move(*apartment));
}

AccessibleWindow::~AccessibleWindow() {
    // Readers may hold objects past the window; they answer "disconnected".
    tree_->alive = false;
}

std::optional<LRESULT> AccessibleWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_GETOBJECT: {
            // Joined before any object is made, since readers in other processes call it through
            // this thread's apartment.
            join_apartment();
            const auto lresult_from_object = Oleacc::get().lresult_from_object;
            // Only the low 32 bits are compared. OBJID_CLIENT is negative, and in a 64-bit process
            // lparam may arrive with or without its sign extended.
            if (static_cast<LONG>(lparam) != static_cast<LONG>(OBJID_CLIENT) || lresult_from_object == nullptr) {
                return std::nullopt;
            }
            auto* node = new AccessibleNode(tree_, 0);
            const LRESULT result = lresult_from_object(__uuidof(IAccessible), wparam, node);
            // Drops the creation reference. LresultFromObject holds its own for the reader, and if
            // it failed this deletes the node.
            node->Release();
            return result;
        }
        case PRESS_MESSAGE:
            request_press(static_cast<std::uint32_t>(wparam));
            InvalidateRect(tree_->window, nullptr, FALSE);  // a frame to act in
            return 0;
        case FOCUS_MESSAGE:
            request_focus(static_cast<std::uint32_t>(wparam));
            InvalidateRect(tree_->window, nullptr, FALSE);
            return 0;
        default:
            return std::nullopt;
    }
}

void AccessibleWindow::frame_drawn() {
    const ControlSnapshot& now = drawn_controls();
    // The comparison must come before the snapshot is overwritten. On the first frame it runs
    // against an empty snapshot.
    const std::vector<AccessEvent> events = access_events(tree_->snapshot, now);
    tree_->snapshot = now;
    tree_->order = accessible_order(now);
    // Announced only once the tree holds the new frame, because a reader may ask about the element
    // as soon as it hears the event.
    for (const AccessEvent& event : events) {
        NotifyWinEvent(winevent_of(event.kind), tree_->window, OBJID_CLIENT,
                       event.child == 0 ? CHILDID_SELF : event.child);
    }
}

}  // namespace tamrik
