// The wizard as a screen reader meets it: from another process, through
// Microsoft Active Accessibility. The test reads the window's tree on every
// page (roles, names, values, states) against tables, drives whole
// installations by default actions alone, and listens to the window's events
// out of context. Runs the GUI tests' driven wizard (a stand-in installation
// that waits for a file) where a page must stay long enough to be read, and
// the installer itself in the sandbox for a real installation.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "embedded/assets.h"
#include "folder_tree.h"
#include "install_sandbox.h"
#include "payload_sandbox.h"
#include "shell_places.h"
#include "system/com.h"
#include "system/running_programs.h"
#include "unix_side.h"
#include "windowless_program.h"
#include "wizard_run.h"

namespace tamrik {
namespace {

using namespace install_test;
using Lines = std::vector<std::string>;

// find_window() looks this class up without a title, so any open wizard would match. The tests
// that start two wizards wait for the first to exit before they look for the second.
constexpr wchar_t WINDOW_CLASS[] = L"tamrik-installer-wizard";

// --- Events, heard out of context -------------------------------------------

struct HeardEvent {
    // One of the EVENT_ constants. The tests tell a dialog start from a focus change or an alert
    // by it.
    DWORD event;
    // OBJID_CLIENT in each stored record, since on_event() lets nothing else through. It is kept
    // because AccessibleObjectFromEvent needs it together with the child id.
    LONG object;
    // CHILDID_SELF (0) when the event is about the window's client object itself, such as a
    // renamed page; a positive id when it is about one element, such as 1 for the dialog in front.
    LONG child;
};
// Global because a WinEvent callback receives no context pointer. It needs no lock: out-of-context
// calls arrive while this same thread pumps messages. Tests clear it just before an action, so
// that an event from an earlier step cannot satisfy a later check.
std::vector<HeardEvent> g_heard;
// Set before the hook is installed, so that the first callback already has a window to compare
// with.
HWND g_watched = nullptr;

// The hook covers the wizard's whole process, so events of its other windows, and of objects such
// as the caret or the window frame, arrive here as well and are dropped.
void CALLBACK on_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (window == g_watched && object == OBJID_CLIENT) g_heard.push_back({event, object, child});
}

// Runs the test thread's messages (the event hook's calls come through them)
// until `done` holds or the time is up.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // The steady clock keeps the limit right when the system time is changed. The limit is checked
    // between rounds only, so a slow `done` can run past it.
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (true) {
        // The order inside the loop matters. Queued messages are dispatched first, so `done` sees
        // events that have already arrived; `done` is asked before the clock, so it runs at least
        // once and a condition met at the last moment still counts.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > give_up) return false;
        // With no handles to wait for, this returns on a new message or after 20 ms. The timeout
        // is needed because a change in the wizard's tree, which most callers wait for, need not
        // send this thread a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// --- The tree -----------------------------------------------------------------

std::string bstr_text(BSTR text) {
    // Takes ownership of the string and frees it, so the caller must not touch it again. The
    // length comes from SysStringLen, because a BSTR carries its own length and may hold embedded
    // nulls. A null BSTR is a valid empty string and gives "".
    std::string result = text != nullptr ? to_utf8(std::wstring_view(text, SysStringLen(text))) : "";
    SysFreeString(text);
    return result;
}

// Accessibility calls name an element by a VT_I4 variant, where 0 (CHILDID_SELF) means the object
// itself. The variant owns no memory, so callers need not clear it.
VARIANT child_variant(long child) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

// The words are the ones the expected tables use. A role outside the list becomes its number, for
// example "role 9" for a window, so a mismatch in a table shows what was really reported.
std::string role_word(long role) {
    switch (role) {
        case ROLE_SYSTEM_PUSHBUTTON: return "push button";
        case ROLE_SYSTEM_CHECKBUTTON: return "check button";
        case ROLE_SYSTEM_TEXT: return "text";
        case ROLE_SYSTEM_STATICTEXT: return "static text";
        case ROLE_SYSTEM_PROGRESSBAR: return "progress bar";
        case ROLE_SYSTEM_LINK: return "link";
        case ROLE_SYSTEM_DIALOG: return "dialog";
        case ROLE_SYSTEM_CLIENT: return "client";
        default: return "role " + std::to_string(role);
    }
}

// The order of WORDS fixes the order of the words in every table: focusable plus checked reads
// "[focusable checked]", never the other way round. No flags read "[]". Flags outside the list are
// dropped, so a table cannot notice them.
std::string state_words(long state) {
    static const std::pair<long, const char*> WORDS[] = {
        {STATE_SYSTEM_FOCUSABLE, "focusable"}, {STATE_SYSTEM_FOCUSED, "focused"},
        {STATE_SYSTEM_CHECKED, "checked"},     {STATE_SYSTEM_UNAVAILABLE, "unavailable"},
        {STATE_SYSTEM_READONLY, "read-only"},  {STATE_SYSTEM_LINKED, "linked"},
        {STATE_SYSTEM_OFFSCREEN, "offscreen"},
    };
    std::string words;
    for (const auto& [flag, word] : WORDS) {
        if (state & flag) words += (words.empty() ? "" : " ") + std::string(word);
    }
    return "[" + words + "]";
}

// What a reader asks of one object or simple element.
struct Element {
    // Borrowed, with no reference of its own. For elements that come from a Reader it stays valid
    // while that Reader lives, which holds the client object and the dialog objects it has met.
    IAccessible* object;
    // Negative for a dialog's child when collect() made the element. The accessibility calls need
    // the positive id, so press() takes the absolute value.
    long child;
    std::string role, name, value, states, action;
    // In screen coordinates; all zeros when the location could not be read.
    RECT location{};
};

// Each property is asked for separately, and one that does not answer S_OK leaves its field empty
// without failing the test. An unreadable state gives "", which differs from the "[]" of an
// element with no states, so the tables tell the two apart.
Element read_element(IAccessible* object, long child) {
    Element element{object, child, {}, {}, {}, {}, {}, {}};
    const VARIANT id = child_variant(child);
    VARIANT v;
    VariantInit(&v);
    // A role may also be returned as a string, hence the type check before the number is used.
    if (object->get_accRole(id, &v) == S_OK && v.vt == VT_I4) element.role = role_word(v.lVal);
    BSTR text = nullptr;
    if (object->get_accName(id, &text) == S_OK) element.name = bstr_text(text);
    // bstr_text() has freed the earlier string, so the pointer is reset before it is handed out
    // again.
    text = nullptr;
    if (object->get_accValue(id, &text) == S_OK) element.value = bstr_text(text);
    VariantInit(&v);
    if (object->get_accState(id, &v) == S_OK && v.vt == VT_I4) element.states = state_words(v.lVal);
    text = nullptr;
    if (object->get_accDefaultAction(id, &text) == S_OK) element.action = bstr_text(text);
    long left = 0, top = 0, width = 0, height = 0;
    if (object->accLocation(&left, &top, &width, &height, id) == S_OK) {
        // accLocation gives a width and a height, not the far corner: left 100 with width 50
        // becomes right 150.
        element.location = RECT{left, top, left + width, top + height};
    }
    return element;
}

// One line per element: role "name" = "value" [states]. The license box's
// value is the whole agreement.
std::string line_of(const Element& element) {
    std::string value = element.value;
    // Only an exact copy of the agreement is shortened to the placeholder. One that is cut or
    // altered falls through to the next line and appears as a byte count, so it fails the
    // comparison without flooding the output.
    if (value == license_text()) value = "<LICENSE_TEXT>";
    if (value.size() > 200) value = "<" + std::to_string(value.size()) + " other bytes>";
    // The cancel button, for example, reads: push button "Отмена" = "" [focusable]. The states
    // come last, which behind_dialog() relies on.
    return element.role + " \"" + element.name + "\" = \"" + value + "\" " + element.states;
}

// Figures that change from machine to machine.
std::string without_figures(std::string line) {
    // "Требуется: ~85 МБ   •   Свободно: 120.4 ГБ" becomes "Требуется: ~N МБ   •   Свободно: F".
    // The free space loses its unit too, since that may be either one. The units are alternatives
    // and not a character class, because these are UTF-8 bytes and a class would match single
    // bytes of a letter.
    line = std::regex_replace(line, std::regex("Требуется: ~[0-9]+ МБ"), "Требуется: ~N МБ");
    return std::regex_replace(line, std::regex("Свободно: [0-9.]+ (МБ|ГБ)"), "Свободно: F");
}

// Reads the live tree of one wizard window. Nothing is cached: each call walks the tree anew,
// which is what lets pump_until() poll it. It needs the thread's COM apartment to be entered first
// and must be gone before that apartment is left. Elements it returns must not outlive it.
class Reader {
public:
    explicit Reader(HWND window) : window_(window) {
        // OBJID_CLIENT asks for the object of the client area, whose name is the page title, and
        // not for the window with its frame.
        const HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                      __uuidof(IAccessible), client_.put_void());
        // A constructor cannot use the ASSERT macros, so a failure is only recorded here. Callers
        // check ok() before any other call, as the other methods use the object without testing
        // it.
        EXPECT_EQ(hr, S_OK) << "AccessibleObjectFromWindow";
    }

    bool ok() const { return static_cast<bool>(client_); }
    IAccessible* client() const { return client_.get(); }

    // The client object is named after the current page, so its name serves as the page's identity
    // in all the waits.
    std::string page() const { return read_element(client_.get(), CHILDID_SELF).name; }

    // Every element of the tree, the dialog's children indented under it.
    std::vector<Element> elements() const {
        // The client object itself is not in the list, only what lies under it. A dialog stands
        // before its own children, in the order in which the tree is walked.
        std::vector<Element> found;
        collect(client_.get(), found, 0);
        return found;
    }

    Lines lines() const {
        Lines result;
        for (const Element& element : elements()) {
            // The sign of the id decides the indent. The dialog object is read as CHILDID_SELF,
            // which is 0, so its own line is not indented and only its children are, by two
            // spaces.
            result.push_back(std::string(element.child < 0 ? "  " : "") + without_figures(line_of(element)));
        }
        return result;
    }

    // The element with this role and name; fails the test when there is none.
    std::optional<Element> find(const std::string& role, const std::string& name) const {
        // The first match in tree order wins. Both role and name are needed: on the Options page a
        // label and the edit field share the name "Папка установки:". A miss counts as a failure
        // even inside a poll, so callers first wait for the page that holds the element.
        for (const Element& element : elements()) {
            if (element.role == role && element.name == name) return element;
        }
        ADD_FAILURE() << "no " << role << " \"" << name << "\" on page " << page();
        return std::nullopt;
    }

    void press(const std::string& role, const std::string& name) const {
        const auto element = find(role, name);
        if (!element) return;
        // An id of -2 stands for child 2 of the dialog object, and `object` is already that
        // dialog. A disabled button does not answer S_OK and so fails the test here. The call says
        // nothing about the effect in the wizard; callers wait for that separately.
        EXPECT_EQ(element->object->accDoDefaultAction(child_variant(std::abs(element->child))), S_OK)
            << "accDoDefaultAction on " << name;
    }

    // Compares the page's name only. Tests that care about the contents poll lines() afterwards,
    // since a read from another process may fall in the middle of a change.
    bool wait_for_page(const std::string& name) const {
        return pump_until([&] { return page() == name; });
    }

private:
    // Children of the dialog object are given negative ids here, to tell
    // them from the window's own.
    void collect(IAccessible* object, std::vector<Element>& found, int depth) const {
        // Appends to `found` in tree order and goes down into each child that is an object of its
        // own. An object without children ends the recursion.
        long count = 0;
        if (object->get_accChildCount(&count) != S_OK || count <= 0) return;
        std::vector<VARIANT> children(static_cast<std::size_t>(count));
        long obtained = 0;
        // S_FALSE means that fewer children came back than were counted, as when the page changes
        // between the two calls. The object then gives no children in this pass, and a polling
        // caller simply reads again.
        if (AccessibleChildren(object, 0, count, children.data(), &obtained) != S_OK) return;
        for (long i = 0; i < obtained; ++i) {
            VARIANT& child = children[static_cast<std::size_t>(i)];
            // A number is a simple element without an object: it is read through its parent by
            // that id. A VT_DISPATCH child is an object, with ids of its own that start again and
            // could be confused with the window's.
            if (child.vt == VT_I4) {
                Element element = read_element(object, child.lVal);
                if (depth > 0) element.child = -element.child;
                found.push_back(element);
            } else if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
                IAccessible* inner = nullptr;
                if (child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&inner)) == S_OK) {
                    // Pushed before the recursion so that the dialog's line comes ahead of its
                    // children, as the tables expect.
                    found.push_back(read_element(inner, CHILDID_SELF));
                    collect(inner, found, depth + 1);
                    // Hands over the reference that QueryInterface added. It has to outlive this
                    // walk, because the elements just found point at `inner` and may be pressed
                    // later. Each walk over an open dialog adds one more reference, kept until the
                    // Reader is destroyed.
                    dialogs_.emplace_back(inner);
                }
            }
            // Drops the reference that came with the variant; the one taken for `inner` is
            // separate and stays.
            VariantClear(&child);
        }
    }

    // Owns one reference and gives it back once. The pointer arrives with its reference already
    // counted, so nothing is added here.
    struct Released {
        explicit Released(IAccessible* p) : p(p) {}
        // Empties the source, so that growing the vector or moving a Reader out of a function does
        // not release the same object twice.
        Released(Released&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
        ~Released() {
            if (p) p->Release();
        }
        IAccessible* p;
    };

    HWND window_;
    ComPtr<IAccessible> client_;
    // Mutable because reading the tree is const for callers, yet has to keep the dialog objects
    // alive.
    mutable std::vector<Released> dialogs_;
};

// --- Expected trees -------------------------------------------------------------

Lines sidebar(int current) {
    // The steps are read with their progress as the value. With `current` 2 the first two are
    // "пройден", the third is "текущий шаг" and the last two are empty.
    static const char* STEPS[] = {"Добро пожаловать", "Лицензия", "Параметры", "Установка", "Готово"};
    Lines lines = {R"(static text "Вельмора" = "" [])", R"(static text "Лаунчер" = "" [])",
                   R"(static text "v1.0.5" = "" [])"};
    for (int step = 0; step < 5; ++step) {
        const char* state = step < current ? "пройден" : step == current ? "текущий шаг" : "";
        lines.push_back(std::string("static text \"") + STEPS[step] + "\" = \"" + state + "\" []");
    }
    lines.push_back(R"(link "velmora.orlend.studio" = "https://velmora.orlend.studio" [focusable linked])");
    return lines;
}

// Order counts, because the tables are compared line by line with the tree: an open dialog comes
// before the page and the sidebar after the page's own elements.
Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Behind the dialog every entry of the window is unavailable and nothing of
// it takes the focus.
Lines behind_dialog(const Lines& page) {
    // Traced on "[focusable focused read-only]": the focus words go, leaving "[ read-only]"; the
    // stray space goes; then the new state is put in front, giving "[unavailable read-only]". The
    // patterns run over the whole line, so a name or path that contains one of these English words
    // would be changed as well.
    Lines lines;
    for (std::string line : page) {
        line = std::regex_replace(line, std::regex(" ?focused"), "");
        line = std::regex_replace(line, std::regex(" ?focusable"), "");
        // Removed before it is added again, so that a button already disabled on the page does not
        // get the word twice.
        line = std::regex_replace(line, std::regex(" ?unavailable"), "");
        line = std::regex_replace(line, std::regex("\\[ "), "[");
        // The last bracket is the one that opens the states; a name or value earlier in the line
        // may hold brackets too.
        const auto open = line.rfind('[');
        // An empty list takes the word alone; otherwise a space must separate it from the state
        // that follows.
        line.insert(open + 1, line[open + 1] == ']' ? "unavailable" : "unavailable ");
        // States read in a fixed order: a check mark before the unavailable state.
        line = std::regex_replace(line, std::regex("\\[unavailable checked"), "[checked unavailable");
        lines.push_back(line);
    }
    return lines;
}

// Lines stand in the order in which a reader meets them. The entry with a line break is an
// ordinary literal, because "\n" in a raw string would be two characters and not the newline that
// the wizard reports.
const Lines WELCOME = join({
    {R"(static text "Добро пожаловать" = "" [])", R"(static text "в установщик " = "" [])",
     R"(static text "Вельмора Лаунчер" = "" [])",
     "static text \"Нажмите «Далее», чтобы начать установку.\nПроцесс займёт меньше минуты.\" = \"\" []",
     R"(static text "Версия 1.0.5" = "" [])",
     R"(push button "Далее  »" = "" [focusable focused])",
     R"(push button "Отмена" = "" [focusable])"},
    sidebar(0)});

// The two leading spaces match the indent that Reader::lines() gives to a dialog's children. The
// focus is on the answer that keeps the installation going.
const Lines DIALOG = {
    R"(dialog "Прервать установку?" = "" [])",
    R"(  static text "Прервать установку?" = "" [])",
    R"(  static text "Вельмора Лаунчер не будет установлен. Вы уверены?" = "" [])",
    R"(  push button "Продолжить установку" = "" [focusable focused])",
    R"(  push button "Отменить" = "" [focusable])",
};

// The primary button waits for the box: the license box has the focus.
const Lines LICENSE = join({
    {R"(static text "Лицензионное соглашение" = "" [])",
     R"(static text "Прочитайте условия перед продолжением" = "" [])",
     R"(text "Лицензионное соглашение" = "<LICENSE_TEXT>" [focusable focused read-only])",
     R"(check button "Я прочитал и принимаю условия лицензии" = "" [focusable])",
     R"(push button "«  Назад" = "" [focusable])", R"(push button "Далее  »" = "" [unavailable])",
     R"(push button "Отмена" = "" [focusable])"},
    sidebar(1)});

// "~N" and "F" are what without_figures() leaves of the disk figures. The folder is the driven
// wizard's own; tests with another folder go through options_with_folder().
const Lines OPTIONS = join({
    {R"(static text "Параметры установки" = "" [])",
     R"(static text "Выберите папку для установки лаунчера" = "" [])",
     R"(static text "Папка установки:" = "" [])",
     R"(text "Папка установки:" = "C:\Games\Tamrik Launcher" [focusable])",
     R"(push button "Обзор…" = "" [focusable])",
     R"(static text "Требуется: ~N МБ   •   Свободно: F" = "" [])",
     R"(static text "Дополнительные параметры" = "" [])",
     R"(check button "Создать ярлык на рабочем столе" = "" [focusable checked])",
     R"(push button "«  Назад" = "" [focusable])",
     R"(push button "Установить" = "" [focusable focused])",
     R"(push button "Отмена" = "" [focusable])"},
    sidebar(2)});

// The page has no button, so the sidebar's link is its only focusable element. The half-way
// figures can be compared because the driven wizard stands still here until its release file
// appears.
const Lines INSTALLING = join({
    {R"(static text "Устанавливаю…" = "" [])", R"(progress bar "Устанавливаю…" = "50%" [])",
     R"(static text "Распаковка файлов: 1 из 2" = "" [])", R"(static text "…" = "" [])"},
    sidebar(3)});

// The launch box starts checked. A test that must not start the launcher has to clear it before
// "Готово".
const Lines FINISHED = join({
    {R"(static text "Установка завершена!" = "" [])",
     R"(static text "Вельмора Лаунчер успешно установлен." = "" [])",
     R"(static text "Путь: C:\Games\Tamrik Launcher" = "" [])",
     R"(check button "Запустить Вельмора Лаунчер" = "" [focusable checked])",
     R"(push button "Готово" = "" [focusable focused])"},
    sidebar(4)});

// Failure ends on the same sidebar step as success. The two 64-digit hashes stay readable in full,
// because line_of() shortens long values only and this text is a name.
const Lines FAILED = join({
    {R"(static text "Установка не удалась" = "" [])",
     R"(static text "Установщик повреждён. Скачайте его заново." = "" [])",
     "static text \"payload: SHA-256 mismatch: expected " + std::string(64, '0') + ", got " +
         std::string(64, 'f') + "\" = \"\" []",
     R"(push button "«  Изменить" = "" [focusable])", R"(push button "Закрыть" = "" [focusable focused])"},
    sidebar(4)});

// The Options page with another folder in the field.
Lines options_with_folder(const std::string& folder) {
    // Only the edit field's line is replaced. The label has the same name, but its line begins
    // with "static text" and so does not match the prefix.
    Lines lines = OPTIONS;
    for (std::string& line : lines) {
        if (line.starts_with(R"(text "Папка установки:")"))
            line = R"(text "Папка установки:" = ")" + folder + R"(" [focusable])";
    }
    return lines;
}

// A question before installing: "Нет" has the focus.
Lines question_dialog(const std::string& title, const std::string& text) {
    // The focus is on the second button here, unlike the cancel dialog, so that an Enter pressed
    // without reading does not agree to anything.
    return {"dialog \"" + title + "\" = \"\" []", "  static text \"" + title + "\" = \"\" []",
            "  static text \"" + text + "\" = \"\" []", R"(  push button "Да" = "" [focusable])",
            R"(  push button "Нет" = "" [focusable focused])"};
}

// --- Harness -----------------------------------------------------------------------

std::optional<std::string> unusable_reason() {
    // With no buffer the call returns the size needed, which is 0 only when the variable cannot be
    // read. An empty DISPLAY still counts as present.
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) return "no X display";
    return std::nullopt;
}

// Gives each test a COM apartment and a place for one event hook. Readers are locals of the test
// body, so they release their objects before TearDown runs and before the apartment is left.
class WizardAccessibilityE2eTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp at once: no apartment is entered and the test body does not run.
        // TearDown still does, which is why it checks the hook for null.
        if (const auto reason = unusable_reason()) GTEST_SKIP() << *reason;
        apartment_.emplace(*ComApartment::enter_single_threaded());
        g_heard.clear();
        g_watched = nullptr;
    }
    void TearDown() override {
        // Has to run on the thread that set the hook, as it does here. Tests that follow several
        // windows have unhooked the last one themselves and left null.
        if (hook_ != nullptr) UnhookWinEvent(hook_);
        hook_ = nullptr;
    }

    // The wizard's window once it has drawn a page; listened to from then on.
    HWND find_window() {
        // The limit is a minute, not the usual 20 seconds, because the wizard's process has only
        // just been started. Null means that no window came; callers assert on it.
        HWND window = nullptr;
        pump_until([&] {
            window = FindWindowW(WINDOW_CLASS, nullptr);
            return window != nullptr;
        }, std::chrono::seconds(60));
        if (window == nullptr) return nullptr;
        g_watched = window;
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // Events raised before this call are not heard. Out of context means that calls are queued
        // to this thread and delivered only while pump_until() runs. The handle overwrites the
        // previous one, so a test that opens a second wizard unhooks the first beforehand.
        hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &on_event, process, 0, WINEVENT_OUTOFCONTEXT);
        EXPECT_NE(hook_, nullptr);
        return window;
    }

    // Looks through everything heard since the last clear and consumes nothing, so one event can
    // satisfy several checks.
    bool heard(DWORD event, LONG child) const {
        for (const HeardEvent& e : g_heard) {
            if (e.event == event && e.child == child) return true;
        }
        return false;
    }

    // The object a focus event names is the focused control.
    void expect_focus_event_on(HWND window, const std::string& name) {
        // An event carries only ids, so each is turned back into an object to learn its name. That
        // happens at the time of the poll, against the tree as it is then, so old events should be
        // cleared before the action under test.
        const bool seen = pump_until([&] {
            for (const HeardEvent& e : g_heard) {
                if (e.event != EVENT_OBJECT_FOCUS) continue;
                IAccessible* object = nullptr;
                VARIANT child;
                VariantInit(&child);
                // The element may be gone by the time its event is looked at; such an event is
                // passed over.
                if (AccessibleObjectFromEvent(window, e.object, e.child, &object, &child) != S_OK) continue;
                const Element element = read_element(object, child.lVal);
                // Released before the comparison, which is fine because only the name, already
                // copied, is used from here on.
                object->Release();
                if (element.name == name) return true;
            }
            return false;
        });
        EXPECT_TRUE(seen) << "no focus event naming \"" << name << "\"";
    }

    // Optional so that it is entered in SetUp and not on construction; a skipped test never enters
    // it.
    std::optional<ComApartment> apartment_;
    HWINEVENTHOOK hook_ = nullptr;
};

// Until the named element reads with these states (a button enabled, a box cleared).
bool wait_for_states(const Reader& reader, const char* role, const char* name, const char* states) {
    // All states must match, in the order of state_words(): "[focusable]" is not satisfied by
    // "[focusable focused]" or "[focusable checked]". The element must already be on the page,
    // because each miss in find() is a failure.
    return pump_until([&] {
        const auto element = reader.find(role, name);
        return element && element->states == states;
    });
}

// Welcome, the accepted license and on to Options, by default actions.
bool walk_to_options(const Reader& reader) {
    // Returns false instead of asserting, so that the caller can stop its own test. The wait for
    // "Далее  »" is needed because the wizard enables it only after the box is checked, and
    // pressing it while disabled fails.
    if (!reader.wait_for_page("Добро пожаловать")) return false;
    reader.press("push button", "Далее  »");
    if (!reader.wait_for_page("Лицензионное соглашение")) return false;
    reader.press("check button", "Я прочитал и принимаю условия лицензии");
    if (!wait_for_states(reader, "push button", "Далее  »", "[focusable]")) return false;
    reader.press("push button", "Далее  »");
    return reader.wait_for_page("Параметры установки");
}

// On the Finished page: the launch box cleared (nothing starts), then "Готово".
bool finish_without_launching(const Reader& reader) {
    // The press toggles the box, so this is right only where it starts checked. After setup has
    // restarted the launcher itself the box is already clear, and this function would switch it
    // on.
    if (!reader.wait_for_page("Установка завершена!")) return false;
    reader.press("check button", "Запустить Вельмора Лаунчер");
    if (!wait_for_states(reader, "check button", "Запустить Вельмора Лаунчер", "[focusable]")) return false;
    reader.press("push button", "Готово");
    return true;
}

// The process id keeps test runs that overlap from releasing each other's wizard. GetTempPathW
// ends its result with a backslash, so the name is appended directly.
std::string release_file_path() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return to_utf8(folder) + "tamrik-a11y-release-" + std::to_string(GetCurrentProcessId());
}

TEST_F(WizardAccessibilityE2eTests, EveryPageReadsAsItsTableSaysAndDefaultActionsWalkToTheEnd) {
    InstallSandbox box;
    const std::string release = release_file_path();
    // A file left by a run that stopped early would release the wizard at once, and the Installing
    // page could not be read.
    DeleteFileW(to_wide(release).c_str());
    test::ProcessOptions options = box.options();
    options.timeout_ms = 180000;
    WizardProcess wizard(test::bin_dir() + "wizard_gui_driven.exe",
                         {"--install-result=finished", "--release-file=" + release}, options);
    HWND window = find_window();
    ASSERT_NE(window, nullptr) << "no wizard window";
    Reader reader(window);
    ASSERT_TRUE(reader.ok());

    ASSERT_TRUE(pump_until([&] { return reader.lines() == WELCOME; })) << testing::PrintToString(reader.lines());

    // The cancel dialog: a dialog object with children of its own; behind it
    // nothing is available. Its first button has the focus.
    g_heard.clear();
    reader.press("push button", "Отмена");
    // The dialog's object is the window's first child, the one in front.
    const Lines expected_dialog = join({DIALOG, behind_dialog(WELCOME)});
    EXPECT_TRUE(pump_until([&] { return reader.lines() == expected_dialog; }))
        << testing::PrintToString(reader.lines());
    // The start names child 1, the dialog in front. The end, further down, is expected on the
    // window itself.
    EXPECT_TRUE(pump_until([&] { return heard(EVENT_SYSTEM_DIALOGSTART, 1); })) << "no dialog start event";
    expect_focus_event_on(window, "Продолжить установку");
    reader.press("push button", "Продолжить установку");
    EXPECT_TRUE(pump_until([&] { return reader.lines() == WELCOME; })) << testing::PrintToString(reader.lines());
    EXPECT_TRUE(pump_until([&] { return heard(EVENT_SYSTEM_DIALOGEND, CHILDID_SELF); }));

    // A page change renames the client and moves the focus.
    g_heard.clear();
    reader.press("push button", "Далее  »");
    ASSERT_TRUE(reader.wait_for_page("Лицензионное соглашение"));
    EXPECT_TRUE(pump_until([&] { return reader.lines() == LICENSE; }))
        << testing::PrintToString(reader.lines());
    // The page title is the client object's name, so a page change is announced as a name change
    // of the client and not of a child.
    EXPECT_TRUE(pump_until([&] { return heard(EVENT_OBJECT_NAMECHANGE, CHILDID_SELF); }));
    expect_focus_event_on(window, "Лицензионное соглашение");
    // The disabled button has no default action.
    const auto next = reader.find("push button", "Далее  »");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->action, "");
    // Called directly, since press() would record the refusal as a failure. The id needs no
    // absolute value: the button belongs to the window and not to a dialog.
    EXPECT_EQ(next->object->accDoDefaultAction(child_variant(next->child)), DISP_E_MEMBERNOTFOUND);

    g_heard.clear();
    const auto accept = reader.find("check button", "Я прочитал и принимаю условия лицензии");
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->action, "Установить флажок");
    reader.press("check button", "Я прочитал и принимаю условия лицензии");
    // Checked by assistive technology, the box does not take the focus.
    EXPECT_TRUE(pump_until([&] {
        const auto box_now = reader.find("check button", "Я прочитал и принимаю условия лицензии");
        return box_now && box_now->states == "[focusable checked]";
    }));
    // The id was taken before the press and still fits, because checking the box does not change
    // the page.
    EXPECT_TRUE(pump_until([&] { return heard(EVENT_OBJECT_STATECHANGE, accept->child); }));
    reader.press("push button", "Далее  »");

    ASSERT_TRUE(reader.wait_for_page("Параметры установки"));
    EXPECT_TRUE(pump_until([&] { return reader.lines() == OPTIONS; })) << testing::PrintToString(reader.lines());
    // Locations are in screen coordinates, inside the window's client area.
    RECT client{};
    GetClientRect(window, &client);
    // A null target window means screen coordinates. The rectangle is passed as its two corner
    // points, hence the count of 2.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (const Element& element : reader.elements()) {
        // Touching the edge is allowed, an empty width is not. That last condition also catches an
        // element whose location could not be read, as its rectangle is all zeros.
        EXPECT_TRUE(element.location.left >= client.left && element.location.right <= client.right &&
                    element.location.top >= client.top && element.location.bottom <= client.bottom &&
                    element.location.right > element.location.left)
            << element.name << " at " << element.location.left << "," << element.location.top;
    }

    reader.press("push button", "Установить");
    ASSERT_TRUE(reader.wait_for_page("Устанавливаю…"));
    EXPECT_TRUE(pump_until([&] { return reader.lines() == INSTALLING; })) << testing::PrintToString(reader.lines());

    g_heard.clear();
    // The file's existence is the signal, so its content is empty. Events are cleared just before,
    // so that the alert checked below belongs to the result page.
    write_text(release, "");
    ASSERT_TRUE(reader.wait_for_page("Установка завершена!"));
    EXPECT_TRUE(pump_until([&] { return reader.lines() == FINISHED; })) << testing::PrintToString(reader.lines());
    EXPECT_TRUE(pump_until([&] { return heard(EVENT_SYSTEM_ALERT, 1); })) << "no alert for the result page";
    expect_focus_event_on(window, "Готово");

    reader.press("push button", "Готово");
    const auto& result = wizard.wait();
    EXPECT_EQ(result.exit_code, 0u);
    // The launch box was left checked, so the wizard must report the launch together with the
    // folder chosen on the Options page.
    EXPECT_NE(result.out.find("\nlaunch: C:\\Games\\Tamrik Launcher\n"), std::string::npos) << result.out;
    DeleteFileW(to_wide(release).c_str());
}

TEST_F(WizardAccessibilityE2eTests, FailedPageReadsItsErrorAndCloseEndsTheWizard) {
    InstallSandbox box;
    test::ProcessOptions options = box.options();
    options.timeout_ms = 180000;
    WizardProcess wizard(test::bin_dir() + "wizard_gui_driven.exe", {"--install-result=failed"}, options);
    HWND window = find_window();
    ASSERT_NE(window, nullptr) << "no wizard window";
    Reader reader(window);
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE(walk_to_options(reader));
    reader.press("push button", "Установить");
    // This run has no release file to hold it, so the Installing page may pass too quickly to
    // read. The test waits directly for the result.
    ASSERT_TRUE(reader.wait_for_page("Установка не удалась"));
    EXPECT_TRUE(pump_until([&] { return reader.lines() == FAILED; })) << testing::PrintToString(reader.lines());
    reader.press("push button", "Закрыть");
    // A failed installation, whatever closed the window.
    EXPECT_EQ(wizard.wait().exit_code, 2u);
}

TEST_F(WizardAccessibilityE2eTests, InstallerInstallsByDefaultActionsAlone) {
    InstallSandbox box;
    WizardProcess wizard(box);
    HWND window = find_window();
    ASSERT_NE(window, nullptr) << "no wizard window";
    Reader reader(window);
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE(walk_to_options(reader));
    reader.press("push button", "Установить");
    // Cleared, the launch box starts nothing on "Готово".
    ASSERT_TRUE(finish_without_launching(reader));
    const auto& result = wizard.wait();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0u);
    // No folder was given or remembered, so the installation has to be in the per-user default,
    // and that folder has to be remembered for the next run.
    expect_installation(box, PER_USER_DEFAULT);
    expect_remembered(PER_USER_DEFAULT);
}

// A drive root in the folder field (remembered from an earlier run), and the
// Program Files folder under its 8.3 alias (the one the system gives, hashed
// under Wine): the page says why and "Установить" stays unavailable, to the
// eye and to a screen reader; Enter does not install either.
TEST_F(WizardAccessibilityE2eTests, ADriveRootIsRefusedWithItsReasonAndInstallStaysUnavailable) {
    // A lambda returning void, so that ASSERT works inside it. A fatal failure leaves only this
    // call, and the loop goes on to the next folder.
    const auto expect_refused_on_the_options_page = [&](const std::wstring& folder) {
        InstallSandbox box;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, to_wide(VENDOR_KEY).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        const RegData remembered = sz(folder);
        // Written before the wizard starts, since that is when the remembered folder can still
        // reach the Options page. It puts a path into the field without any typing.
        RegSetValueExW(key, L"LastInstallPath", 0, REG_SZ, remembered.bytes.data(),
                       static_cast<DWORD>(remembered.bytes.size()));
        RegCloseKey(key);

        WizardProcess wizard(box);
        HWND window = find_window();
        ASSERT_NE(window, nullptr) << "no wizard window";
        Reader reader(window);
        ASSERT_TRUE(reader.ok());
        ASSERT_TRUE(walk_to_options(reader));
        const std::string reason = R"(static text "Эта папка не подходит для установки: выберите отдельную папку" = "" [])";
        EXPECT_TRUE(pump_until([&] {
            const Lines lines = reader.lines();
            return std::find(lines.begin(), lines.end(), reason) != lines.end();
        })) << testing::PrintToString(reader.lines());
        const auto install = reader.find("push button", "Установить");
        ASSERT_TRUE(install);
        // Searched for as a part of the text, so that other states beside it do not matter.
        EXPECT_NE(install->states.find("unavailable"), std::string::npos) << install->states;
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(window, WM_KEYUP, VK_RETURN, 0);
        // There is no event to wait for when nothing should happen. The pause gives a wrongly
        // started installation time to leave the page or write its entry before the next two
        // checks.
        Sleep(1500);
        EXPECT_TRUE(reader.wait_for_page("Параметры установки"));
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
        // Leaves as a person would: Отмена, then Отменить in the dialog.
        reader.press("push button", "Отмена");
        ASSERT_TRUE(pump_until([&] { return reader.lines().front().starts_with("dialog"); }))
            << testing::PrintToString(reader.lines());
        reader.press("push button", "Отменить");
        const auto& result = wizard.wait();
        EXPECT_FALSE(result.timed_out);
        // Cancelling has its own exit code, apart from 0 for a finished installation, 2 for a
        // failed one and 3 for a removal that was declined.
        EXPECT_EQ(result.exit_code, 4u);
    };
    wchar_t program_files[MAX_PATH];
    wchar_t alias[MAX_PATH];
    ASSERT_TRUE(ExpandEnvironmentStringsW(L"%ProgramW6432%", program_files, MAX_PATH));
    const DWORD alias_size = GetShortPathNameW(program_files, alias, MAX_PATH);
    // 0 means failure, and a value of MAX_PATH or more is the size that would have been needed.
    // Either way `alias` holds no usable path.
    ASSERT_TRUE(alias_size > 0 && alias_size < MAX_PATH);
    // Without a distinct alias the second round would test the ordinary path and prove nothing
    // about short names, so the test fails instead of passing quietly.
    ASSERT_NE(std::wstring(alias), std::wstring(program_files)) << "no 8.3 alias here";
    for (const std::wstring& folder : {std::wstring(L"C:\\"), std::wstring(alias)}) {
        SCOPED_TRACE(to_utf8(folder));
        expect_refused_on_the_options_page(folder);
        // Each window is listened to on its own.
        if (hook_ != nullptr) UnhookWinEvent(hook_);
        hook_ = nullptr;
    }
}

// Another installation registered elsewhere and someone else's file in the
// folder: "Установить" asks two questions in turn, each a dialog with its
// own children and "Нет" focused; "Нет" and Escape leave the page and the
// system as they were; "Да" to both installs beside the file.
TEST_F(WizardAccessibilityE2eTests, QuestionsBeforeInstallingAreDialogsAndOnlyYesInstalls) {
    InstallSandbox box;
    const std::string first = join_path(box.root(), "First");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", first}).exit_code, 0u);
    const auto first_entry = read_key(HKEY_CURRENT_USER, UNINSTALL_KEY);
    const std::string second = join_path(box.root(), "Second");
    write_text(join_path(second, "notes.txt"), "заметки");
    // Makes the Options page open with the second folder, while the registered entry still names
    // the first. Both questions depend on this difference and on the file just written.
    remember_folder(second);
    const Lines second_folder = question_dialog(
        "Установить во вторую папку?",
        "Вельмора Лаунчер уже установлен в папке «" + first + "». Установить ещё одну копию в папку «" + second +
            "»? Ярлыки и запись в списке программ перейдут к новой копии, а прежняя останется; её удаляет "
            "uninstall.exe в её папке.");
    const Lines non_empty = question_dialog(
        "Установить в непустую папку?",
        "В папке «" + second + "» уже есть файлы, и это не установка Вельмора Лаунчер. Установить в эту папку? "
        "Файлы, которые там есть, останутся, кроме совпадающих по имени: они будут заменены.");

    WizardProcess wizard(box);
    HWND window = find_window();
    ASSERT_NE(window, nullptr) << "no wizard window";
    Reader reader(window);
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE(walk_to_options(reader));
    const Lines options = options_with_folder(second);
    ASSERT_TRUE(pump_until([&] { return reader.lines() == options; })) << testing::PrintToString(reader.lines());
    // Checked after each refusal: the entry must still be the first installation's, and the folder
    // must hold nothing but the file that was there.
    const auto nothing_changed = [&] {
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), first_entry);
        EXPECT_EQ(folder_names(second), (std::vector<std::string>{"notes.txt"}));
    };

    g_heard.clear();
    reader.press("push button", "Установить");
    const Lines first_question = join({second_folder, behind_dialog(options)});
    EXPECT_TRUE(pump_until([&] { return reader.lines() == first_question; }))
        << testing::PrintToString(reader.lines());
    EXPECT_TRUE(pump_until([&] { return heard(EVENT_SYSTEM_DIALOGSTART, 1); })) << "no dialog start event";
    expect_focus_event_on(window, "Нет");
    reader.press("push button", "Нет");
    EXPECT_TRUE(pump_until([&] { return reader.lines() == options; })) << testing::PrintToString(reader.lines());
    EXPECT_TRUE(pump_until([&] { return heard(EVENT_SYSTEM_DIALOGEND, CHILDID_SELF); }));
    nothing_changed();

    // "Да" to the first brings the second; Escape answers it "Нет".
    reader.press("push button", "Установить");
    ASSERT_TRUE(pump_until([&] { return reader.lines() == first_question; }));
    g_heard.clear();
    reader.press("push button", "Да");
    const Lines second_question = join({non_empty, behind_dialog(options)});
    EXPECT_TRUE(pump_until([&] { return reader.lines() == second_question; }))
        << testing::PrintToString(reader.lines());
    expect_focus_event_on(window, "Нет");
    // Sent to the wizard's own window, because the dialog is drawn inside it and is not a window
    // of its own.
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(window, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_TRUE(pump_until([&] { return reader.lines() == options; })) << testing::PrintToString(reader.lines());
    nothing_changed();

    reader.press("push button", "Установить");
    // A refusal at the second question also forgets the "Да" given to the first: both are asked
    // again from the start.
    ASSERT_TRUE(pump_until([&] { return reader.lines() == first_question; }));
    reader.press("push button", "Да");
    ASSERT_TRUE(pump_until([&] { return reader.lines() == second_question; }));
    reader.press("push button", "Да");
    ASSERT_TRUE(finish_without_launching(reader));
    const auto& result = wizard.wait();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0u);
    // The complete list, so that a leftover temporary file or a missing folder fails as well as a
    // lost notes.txt.
    EXPECT_EQ(folder_names(second),
              (std::vector<std::string>{"VelmoraLauncher.exe", "game", "notes.txt", "screenshots", "uninstall.exe",
                                        "velmora-install.record"}));
    EXPECT_EQ(read_text_if_exists(join_path(second, "notes.txt")), "заметки");
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(second));
}

// Started with --system the Options page says for whom it installs and
// offers the machine's folder as the shell names it, whatever the
// environment says. A folder other accounts may change and that holds their
// files is refused there with its reason, "Установить" stays unavailable,
// and leaving changes nothing.
TEST_F(WizardAccessibilityE2eTests, ForAllUsersTheOptionsPageSaysSoAndRefusesAFolderOthersMayChange) {
    InstallSandbox box;
    const std::string folder = test::all_users_default_folder();
    // Gives a reader standing on the Options page, or nothing if any step on the way fails. The
    // reader is moved out together with the references it holds.
    const auto options_page = [&](WizardProcess& wizard) -> std::optional<Reader> {
        HWND window = find_window();
        if (window == nullptr) return std::nullopt;
        Reader reader(window);
        if (!reader.ok() || !walk_to_options(reader)) return std::nullopt;
        return reader;
    };
    const auto cancel = [&](const Reader& reader, WizardProcess& wizard) {
        reader.press("push button", "Отмена");
        ASSERT_TRUE(pump_until([&] { return reader.lines().front().starts_with("dialog"); }));
        reader.press("push button", "Отменить");
        // Waiting for the exit matters for the next wizard too: find_window() goes by class alone
        // and could otherwise pick up the window that is closing.
        EXPECT_EQ(wizard.wait().exit_code, 4u);
        if (hook_ != nullptr) UnhookWinEvent(hook_);
        hook_ = nullptr;
    };
    Lines expected = options_with_folder(folder);
    // Position 2 is behind the title and the subtitle and before the folder's label.
    expected.insert(expected.begin() + 2, R"(static text "Для всех пользователей этого компьютера" = "" [])");
    {
        WizardProcess wizard(box, {"--system"});
        const auto reader = options_page(wizard);
        ASSERT_TRUE(reader) << "no Options page";
        EXPECT_TRUE(pump_until([&] { return reader->lines() == expected; }))
            << testing::PrintToString(reader->lines());
        cancel(*reader, wizard);
    }

    test::make_tree(folder, {{"notes.txt", "someone's"}});
    // The folder is filled and opened up only now, after the first wizard has shown that the plain
    // default is accepted. Where permissions cannot be changed the test is skipped here, with that
    // first half already checked.
    if (!test::open_to_everyone(folder)) GTEST_SKIP() << "no Unix side here";
    WizardProcess wizard(box, {"--system"});
    const auto reader = options_page(wizard);
    ASSERT_TRUE(reader) << "no Options page";
    const std::string reason =
        R"(static text "Эту папку могут изменять другие пользователи: выберите пустую или отдельную папку" = "" [])";
    EXPECT_TRUE(pump_until([&] {
        const Lines lines = reader->lines();
        return std::find(lines.begin(), lines.end(), reason) != lines.end();
    })) << testing::PrintToString(reader->lines());
    const auto install = reader->find("push button", "Установить");
    ASSERT_TRUE(install);
    EXPECT_NE(install->states.find("unavailable"), std::string::npos) << install->states;
    cancel(*reader, wizard);
    EXPECT_EQ(test::read_tree(folder), (test::Tree{{"notes.txt", "someone's"}}));
    EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), std::nullopt);
}

// Setup run again over its installation: Welcome reads what is installed
// where and what each button does; "Удалить" by its default action hands the
// run to the uninstaller, whose "Нет" leaves everything and ends setup with 3.
TEST_F(WizardAccessibilityE2eTests, OverAnInstallationWelcomeReadsItAndRemoveRunsTheUninstaller) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Read Aloud\\Velmora");
    ASSERT_EQ(box.run({"--silent", "--dest", folder}).exit_code, 0u);
    WizardProcess wizard(box);
    HWND window = find_window();
    ASSERT_NE(window, nullptr) << "no wizard window";
    Reader reader(window);
    ASSERT_TRUE(reader.ok());
    const Lines expected = join({
        {R"(static text "Добро пожаловать" = "" [])", R"(static text "в установщик " = "" [])",
         R"(static text "Вельмора Лаунчер" = "" [])",
         R"(static text "Установлена версия 1.0.5 в папке" = "" [])",
         "static text \"" + folder + "\" = \"\" []",
         R"(static text "Нажмите «Далее», чтобы переустановить; ваши данные сохранятся." = "" [])",
         R"(static text "«Удалить» запустит программу удаления." = "" [])",
         R"(static text "Версия 1.0.5" = "" [])",
         R"(push button "Удалить" = "" [focusable])",
         R"(push button "Далее  »" = "" [focusable focused])",
         R"(push button "Отмена" = "" [focusable])"},
        sidebar(0)});
    EXPECT_TRUE(pump_until([&] { return reader.lines() == expected; })) << testing::PrintToString(reader.lines());

    reader.press("push button", "Удалить");
    HWND asking = nullptr;
    ASSERT_TRUE(pump_until([&] {
        // #32770 is the system's standard dialog class. The question comes from the uninstaller's
        // process, so it is looked for among the top-level windows and not in the wizard's tree.
        asking = FindWindowExW(nullptr, nullptr, L"#32770", L"Вельмора Лаунчер");
        // A dialog exists for a moment before it is shown; an answer is sent only once it is
        // visible.
        return asking != nullptr && IsWindowVisible(asking);
    })) << "no question from the uninstaller";
    // The same command that a click on "Нет" sends. It is posted, so the test does not block on
    // the other process.
    PostMessageW(asking, WM_COMMAND, IDNO, 0);
    const auto& result = wizard.wait();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 3u);
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(folder));
    EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
}

bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The launcher runs from the folder, and a console program (no window to
// close) stands in for uninstall.exe: "Установить" names both and asks to
// close them. "Да" closes the launcher; the other does not close in time,
// the Failed page says so in plain words and offers "Повторить"; once it is
// gone, "Повторить" installs with the same answers and starts the launcher
// again.
TEST_F(WizardAccessibilityE2eTests, RunningProgramsCloseOnConsentAndAStubbornOneLeavesRetryOnTheFailedPage) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Running");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    remember_folder(folder);
    const std::string launcher = join_path(folder, "VelmoraLauncher.exe");
    const test::RunningProgram running(launcher);  // ended at the end, if it still runs
    const std::string stand_in = join_path(folder, "uninstall.exe");
    auto stubborn = test::WindowlessProgram::start_as(stand_in);
    ASSERT_TRUE(stubborn);
    Sleep(1000);  // the launcher showing its window

    WizardProcess wizard(box);
    HWND window = find_window();
    ASSERT_NE(window, nullptr) << "no wizard window";
    Reader reader(window);
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE(walk_to_options(reader));
    reader.press("push button", "Установить");
    const Lines question = question_dialog(
        "Закрыть запущенные программы?",
        "Файлы, которые нужно заменить, заняты запущенными программами: VelmoraLauncher.exe, uninstall.exe. "
        "Закрыть их и продолжить? Программы получат просьбу закрыться, как при выходе из системы; лаунчер будет "
        "запущен снова после установки. «Нет» — продолжить, не закрывая: пока файлы заняты, установка не "
        "удастся, и её можно будет повторить.");
    // Only the dialog's lines are compared, not the page behind. The size check comes first so
    // that the slice cannot run past the end of a shorter tree.
    ASSERT_TRUE(pump_until([&] {
        const Lines lines = reader.lines();
        return lines.size() >= question.size() && Lines(lines.begin(), lines.begin() + question.size()) == question;
    })) << testing::PrintToString(reader.lines());
    reader.press("push button", "Да");

    // A minute instead of 20 seconds, because setup first gives the programs time to close before
    // it gives up.
    ASSERT_TRUE(pump_until([&] { return reader.page() == "Установка не удалась"; }, std::chrono::seconds(60)))
        << testing::PrintToString(reader.lines());
    const Lines failed = reader.lines();
    EXPECT_TRUE(contains(failed, R"(static text "Файлы лаунчера заняты другой программой. Закройте её и нажмите «Повторить»." = "" [])"))
        << testing::PrintToString(failed);
    EXPECT_TRUE(contains(failed, R"(push button "Повторить" = "" [focusable])")) << testing::PrintToString(failed);
    EXPECT_FALSE(running.running()) << "the launcher was not closed";
    // Consent covers asking a program to close. One that does not react must be left running, and
    // the failed run must leave its file in place.
    EXPECT_TRUE(stubborn->running()) << "it was killed";
    EXPECT_EQ(read_text_if_exists(stand_in).has_value(), true);

    // The person closes it; "Повторить" installs with the same answers.
    stubborn->end();
    reader.press("push button", "Повторить");
    ASSERT_TRUE(pump_until([&] { return reader.page() == "Установка завершена!"; }, std::chrono::seconds(60)))
        << testing::PrintToString(reader.lines());
    std::vector<RunningProgram> again;
    // The result is not used: the check below reports both none and more than one. Exactly one
    // must run, since the launcher is to be started again once.
    pump_until([&] {
        again = programs_started_from({launcher});
        return !again.empty();
    });
    ASSERT_EQ(again.size(), 1u) << "the closed launcher was not started again";
    // Held by its handle, so that ending it never reaches another process.
    struct Restarted {
        // Null when the process could not be opened; end() then does nothing.
        HANDLE process;
        void end() {
            // Lets end() be called by hand and again by the destructor, which covers a test that
            // stops early on an ASSERT.
            if (process == nullptr) return;
            TerminateProcess(process, 0);
            // Termination is only requested by the call above. The wait lets the process really
            // go, so that its file is free when "Повторить" replaces it.
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
            process = nullptr;
        }
        ~Restarted() { end(); }
    } restarted{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, again.front().process_id)};
    // Started already: the box no longer asks for a second one.
    EXPECT_TRUE(wait_for_states(reader, "check button", "Запустить Вельмора Лаунчер", "[focusable]"));
    // Pressed directly, not through finish_without_launching(), which would toggle the cleared box
    // on and start a second launcher.
    reader.press("push button", "Готово");
    EXPECT_EQ(wizard.wait().exit_code, 0u);
    EXPECT_EQ(read_text_if_exists(stand_in), payload_entries()["uninstall.exe"]);
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    hook_ = nullptr;

    // The next setup, the launcher still running: "Нет" goes on without
    // closing it, fails, and says so; closed by hand, "Повторить" installs.
    WizardProcess next(box);
    window = find_window();
    ASSERT_NE(window, nullptr) << "no wizard window";
    Reader second(window);
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(walk_to_options(second));
    second.press("push button", "Установить");
    ASSERT_TRUE(pump_until([&] { return second.lines().front() == R"(dialog "Закрыть запущенные программы?" = "" [])"; }))
        << testing::PrintToString(second.lines());
    second.press("push button", "Нет");
    ASSERT_TRUE(pump_until([&] { return second.page() == "Установка не удалась"; }, std::chrono::seconds(60)))
        << testing::PrintToString(second.lines());
    EXPECT_TRUE(contains(second.lines(), R"(push button "Повторить" = "" [focusable])"))
        << testing::PrintToString(second.lines());
    // Checked before the launcher is ended by hand, because afterwards an empty list would prove
    // nothing.
    EXPECT_FALSE(programs_started_from({launcher}).empty()) << "the launcher was closed without consent";
    restarted.end();
    second.press("push button", "Повторить");
    ASSERT_TRUE(pump_until([&] { return second.page() == "Установка завершена!"; }, std::chrono::seconds(60)))
        << testing::PrintToString(second.lines());
    // Setup closed nothing this time, so it has nothing to restart, and the launch box is checked
    // again and has to be cleared.
    ASSERT_TRUE(finish_without_launching(second));
    EXPECT_EQ(next.wait().exit_code, 0u);
    // Neither setup nor the launch box may have started the launcher: it was ended by hand and
    // stays ended.
    EXPECT_TRUE(programs_started_from({launcher}).empty());
}

}  // namespace
}  // namespace tamrik
