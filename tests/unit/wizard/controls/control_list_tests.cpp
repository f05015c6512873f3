// The list of what a frame drew, as the keyboard and screen readers use it:
// Tab order, the default button, Enter, the accessible order of a dialog and
// the window, and the events between two frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizard/controls/control_list.h"

namespace tamrik {
namespace {

// Leaves id and role at their defaults: something to be read, which neither takes the focus nor
// can be pressed.
ControlEntry text(std::string name, Zone zone = Zone::Page) {
    ControlEntry entry;
    entry.name = std::move(name);
    entry.zone = zone;
    return entry;
}

// Sets focusable and unavailable as opposites, as for an ordinary control. The dialog entry is the
// exception and corrects one of them afterwards.
ControlEntry control(std::uint32_t id, ControlRole role, std::string name, Zone zone,
                     bool available = true) {
    ControlEntry entry;
    entry.id = id;
    entry.role = role;
    entry.name = std::move(name);
    entry.zone = zone;
    entry.focusable = available;
    entry.unavailable = !available;
    return entry;
}

// Numbering starts at 1 because 0 stands for "no control" in the focus, Enter and ring checks
// below.
enum : std::uint32_t { BOX = 1, ACCEPT, BACK, NEXT, CANCEL, SITE, MINIMIZE, CLOSE, KEEP, ABORT, DIALOG };

// The License page in the order the frame draws it: title bar, navigation
// bar (cancel link first, then the buttons from the right), sidebar, page.
ControlSnapshot license_page(bool accepted) {
    // Only two things depend on accepted: whether NEXT is available and whether ACCEPT is checked.
    // The drawing order differs from the reading order on purpose, with CANCEL and NEXT drawn
    // before BACK.
    ControlSnapshot s;
    s.title = "Лицензионное соглашение";
    s.entries = {
        text("Вельмора - Установщик", Zone::TitleBar),
        control(MINIMIZE, ControlRole::PushButton, "Свернуть", Zone::TitleBar),
        control(CLOSE, ControlRole::PushButton, "Закрыть", Zone::TitleBar),
        control(CANCEL, ControlRole::PushButton, "Отмена", Zone::NavCancel),
        control(NEXT, ControlRole::PushButton, "Далее  »", Zone::NavPrimary, accepted),
        control(BACK, ControlRole::PushButton, "«  Назад", Zone::NavBack),
        text("Вельмора", Zone::Sidebar),
        control(SITE, ControlRole::Link, "velmora.orlend.studio", Zone::Sidebar),
        text("Лицензионное соглашение"),
        control(BOX, ControlRole::EditableText, "Лицензионное соглашение", Zone::Page),
        control(ACCEPT, ControlRole::CheckButton, "Я прочитал и принимаю условия лицензии", Zone::Page),
    };
    // Positions count from 0 in the list above: 9 is BOX, 10 is ACCEPT. An entry put in before
    // them moves both numbers.
    s.entries[9].read_only = true;
    s.entries[10].checked = accepted;
    return s;
}

// The same page behind the cancel dialog.
ControlSnapshot with_dialog(ControlSnapshot s) {
    // The page's entries stay in the snapshot, since they are still drawn and read, but none of
    // them can take the focus or be pressed.
    for (ControlEntry& entry : s.entries) {
        entry.unavailable = true;
        entry.focusable = false;
    }
    // Made with available false so that it takes no focus, then marked as not unavailable: the
    // dialog itself is active, only its buttons are focus stops.
    ControlEntry dialog = control(DIALOG, ControlRole::Dialog, "Прервать установку?", Zone::Page, false);
    dialog.unavailable = false;
    s.entries.push_back(dialog);
    // Children point to their dialog by its position in entries. Behind the License page that is
    // 11, and the three children follow at 12 to 14.
    const int at = static_cast<int>(s.entries.size()) - 1;
    // The loop variable is a copy, so the container has to be set before the entry is added.
    for (ControlEntry entry : {text("Прервать установку?"),
                               control(KEEP, ControlRole::PushButton, "Продолжить установку", Zone::Page),
                               control(ABORT, ControlRole::PushButton, "Отменить", Zone::Page)}) {
        entry.container = at;
        s.entries.push_back(entry);
    }
    return s;
}

// A question whose second button ("Нет") is the default.
ControlSnapshot with_default_second(ControlSnapshot s) {
    // Changes nothing in a snapshot without ABORT, so it is meant to be applied after with_dialog.
    for (ControlEntry& entry : s.entries)
        if (entry.id == ABORT) entry.is_default = true;
    return s;
}

TEST(ControlListTest, TabFollowsReadingOrderWhateverTheDrawingOrderAndSkipsWhatIsUnavailable) {
    // The ring goes page, Back, Next, Cancel, sidebar, title bar. An unavailable NEXT drops out
    // without moving the others.
    EXPECT_EQ(tab_ring(license_page(false)),
              (std::vector<std::uint32_t>{BOX, ACCEPT, BACK, CANCEL, SITE, MINIMIZE, CLOSE}));
    EXPECT_EQ(tab_ring(license_page(true)),
              (std::vector<std::uint32_t>{BOX, ACCEPT, BACK, NEXT, CANCEL, SITE, MINIMIZE, CLOSE}));
    // Behind a dialog only the dialog's own controls take the focus.
    EXPECT_EQ(tab_ring(with_dialog(license_page(true))), (std::vector<std::uint32_t>{KEEP, ABORT}));
}

TEST(ControlListTest, NextInRingWrapsAndStartsAtAnEndFromNowhere) {
    const std::vector<std::uint32_t> ring = {BOX, ACCEPT, BACK};
    struct Case {
        std::uint32_t from;
        int direction;
        std::uint32_t to;
    };
    // A control missing from the ring counts as nowhere, the same as 0: forwards starts at the
    // first entry, backwards at the last.
    const Case table[] = {
        {BOX, +1, ACCEPT}, {BACK, +1, BOX},  {BOX, -1, BACK}, {ACCEPT, -1, BOX},
        {0, +1, BOX},      {0, -1, BACK},    {SITE, +1, BOX},  // a control gone with its page
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.direction);
        EXPECT_EQ(next_in_ring(ring, c.from, c.direction), c.to);
    }
    // With an empty ring there is nowhere to go and the answer is 0; with a single entry the step
    // wraps back to itself.
    EXPECT_EQ(next_in_ring({}, BOX, +1), 0u);
    EXPECT_EQ(next_in_ring({SITE}, SITE, +1), SITE);
}

TEST(ControlListTest, DefaultButtonFirstFocusAndEnter) {
    // initial is where the focus starts on the page and does not depend on focused; enter is the
    // control that Enter presses while focused has the focus, 0 for none.
    struct Case {
        const char* what;
        ControlSnapshot snapshot;
        std::uint32_t focused;
        std::uint32_t initial, enter;
    };
    // The navigation bar holds a text here in place of a button, so being in the primary zone
    // alone must not make an entry the default.
    ControlSnapshot installing;
    installing.entries = {text("Устанавливаю…"), text("…", Zone::NavPrimary),
                          control(SITE, ControlRole::Link, "velmora.orlend.studio", Zone::Sidebar)};
    // A focused button or link takes Enter itself. From the check box, the license box or nowhere,
    // Enter goes to the default button: with the license accepted, ACCEPT gives NEXT but BACK
    // gives BACK. While NEXT is unavailable, ACCEPT gives 0.
    const Case table[] = {
        // Next waits for the box: the page's first control has the focus, Enter does nothing.
        {"waiting, on the check box", license_page(false), ACCEPT, BOX, 0},
        {"waiting, on Back", license_page(false), BACK, BOX, BACK},
        {"accepted, on the check box", license_page(true), ACCEPT, NEXT, NEXT},
        {"accepted, in the license box", license_page(true), BOX, NEXT, NEXT},
        {"accepted, nothing focused", license_page(true), 0, NEXT, NEXT},
        {"accepted, on Back", license_page(true), BACK, NEXT, BACK},
        {"accepted, on the link", license_page(true), SITE, NEXT, SITE},
        {"dialog", with_dialog(license_page(true)), KEEP, KEEP, KEEP},
        {"dialog, on its second button", with_dialog(license_page(true)), ABORT, KEEP, ABORT},
        // A dialog may name its default: the focus starts there, Enter
        // presses it unless another button has the focus.
        {"dialog with its default second", with_default_second(with_dialog(license_page(true))), 0, ABORT,
         ABORT},
        {"dialog with its default second, on the first",
         with_default_second(with_dialog(license_page(true))), KEEP, ABORT, KEEP},
        // No default and nothing on the page to focus: the sidebar's link waits for Tab.
        {"installing", installing, 0, 0, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(initial_focus(c.snapshot), c.initial);
        EXPECT_EQ(enter_target(c.snapshot, c.focused), c.enter);
    }
}

TEST(ControlListTest, OnlyAvailableButtonsLinksAndCheckBoxesArePressed) {
    // The waiting page has both kinds of refusal at once: NEXT has the right role but is disabled,
    // BOX is available but has the wrong role.
    const ControlSnapshot waiting = license_page(false);
    EXPECT_TRUE(is_pressable(waiting, BACK));
    EXPECT_TRUE(is_pressable(waiting, ACCEPT));
    EXPECT_TRUE(is_pressable(waiting, SITE));
    EXPECT_FALSE(is_pressable(waiting, NEXT));  // disabled
    EXPECT_FALSE(is_pressable(waiting, BOX));   // text is read, not pressed
    EXPECT_FALSE(is_pressable(waiting, 0));
    EXPECT_FALSE(is_pressable(waiting, KEEP));  // not drawn in this frame
    EXPECT_FALSE(is_pressable(with_dialog(license_page(true)), BACK));  // behind the dialog
}

TEST(ControlListTest, DefaultActionsAreNamedByWhatTheyDo) {
    // The action names what a press would do next, so it turns around with checked. It is empty
    // where no press is possible: a disabled button, an editable text, a plain text.
    ControlEntry check = control(ACCEPT, ControlRole::CheckButton, "x", Zone::Page);
    EXPECT_EQ(default_action_name(check), "Установить флажок");
    check.checked = true;
    EXPECT_EQ(default_action_name(check), "Снять флажок");
    EXPECT_EQ(default_action_name(control(BACK, ControlRole::PushButton, "x", Zone::NavBack)), "Нажать");
    EXPECT_EQ(default_action_name(control(SITE, ControlRole::Link, "x", Zone::Sidebar)), "Перейти");
    EXPECT_EQ(default_action_name(control(NEXT, ControlRole::PushButton, "x", Zone::NavPrimary, false)), "");
    EXPECT_EQ(default_action_name(control(BOX, ControlRole::EditableText, "x", Zone::Page)), "");
    EXPECT_EQ(default_action_name(text("x")), "");
}

TEST(ControlListTest, TheDialogComesFirstAndItsChildrenAfterTheWindowsOwn) {
    const ControlSnapshot s = with_dialog(license_page(true));
    // The order holds positions in s.entries, not ids, because texts have no id to be found by.
    const AccessibleOrder order = accessible_order(s);
    // The entries are the window's 11, the dialog and its 3 children, 15 in all. The children
    // count under the dialog and not at the top level, which leaves 12.
    EXPECT_EQ(order.top_level, 12);  // the dialog and the window's eleven
    ASSERT_EQ(order.entries.size(), 15u);
    EXPECT_EQ(s.entries[static_cast<std::size_t>(order.entries[0])].role, ControlRole::Dialog);
    // Then the page, the navigation bar in reading order, the sidebar, the title bar.
    std::vector<std::string> names;
    // The dialog's title appears twice, first as the dialog's own name and then as the text inside
    // it; the License heading repeats likewise as a text and as the name of its box.
    for (int index : order.entries) names.push_back(s.entries[static_cast<std::size_t>(index)].name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Прервать установку?", "Лицензионное соглашение", "Лицензионное соглашение",
                         "Я прочитал и принимаю условия лицензии", "«  Назад", "Далее  »", "Отмена",
                         "Вельмора", "velmora.orlend.studio", "Вельмора - Установщик", "Свернуть",
                         "Закрыть", "Прервать установку?", "Продолжить установку", "Отменить"}));
    EXPECT_EQ(dialog_index(s), static_cast<int>(order.entries[0]));
    // A child id is the place in the order plus one, since 0 means the window itself: place 13 is
    // KEEP, so 14. A position that is not in the order also gives 0.
    EXPECT_EQ(child_id_of(order, order.entries[13]), 14);
    EXPECT_EQ(child_id_of(order, 99), 0);
    EXPECT_EQ(dialog_index(license_page(true)), -1);
}

TEST(ControlListTest, EventsSayWhatChangedBetweenTwoFrames) {
    using K = AccessEventKind;
    // Snapshots are built once and paired in the table below, so a change to one of them can alter
    // several rows.
    ControlSnapshot waiting = license_page(false);
    waiting.focused = BOX;
    ControlSnapshot accepted = license_page(true);
    accepted.focused = ACCEPT;
    ControlSnapshot welcome;
    welcome.title = "Добро пожаловать";
    welcome.entries = {control(NEXT, ControlRole::PushButton, "Далее  »", Zone::NavPrimary)};
    welcome.focused = NEXT;
    ControlSnapshot dialog = with_dialog(waiting);
    dialog.focused = KEEP;
    ControlSnapshot finished;
    finished.title = "Установка завершена!";
    // This mark is what the alert row turns on; the other page change has no such event.
    finished.result_page = true;
    finished.entries = {text("Установка завершена!"),
                        control(NEXT, ControlRole::PushButton, "Готово", Zone::NavPrimary)};
    finished.focused = NEXT;
    ControlSnapshot installing;
    installing.title = "Устанавливаю…";
    installing.entries = {text("Устанавливаю…"), text("Распаковка файлов: 1 из 2")};
    // Built as a text and then given its role and value, so the bar shares its name with the
    // heading and differs from it by role.
    installing.entries.push_back(text("Устанавливаю…"));
    installing.entries.back().role = ControlRole::ProgressBar;
    installing.entries.back().value = "50%";
    // The next question: another dialog in the same place, its buttons named alike.
    ControlSnapshot next_dialog = dialog;
    // The names stay the same, so the id is all that tells the two dialogs apart.
    next_dialog.entries[static_cast<std::size_t>(dialog_index(next_dialog))].id = 99;
    // Keeps title, count and roles, and changes one name and one value. That must not count as a
    // new page, so no reorder or focus event may come with it.
    ControlSnapshot progressed = installing;
    progressed.entries[1].name = "Распаковка файлов: 2 из 2";
    progressed.entries[2].value = "100%";

    // Child ids are those of the later frame's accessible order.
    struct Case {
        const char* what;
        ControlSnapshot before, after;
        std::vector<AccessEvent> events;
    };
    // On the License page the heading is child 1, BOX 2, ACCEPT 3, BACK 4 and NEXT 5, hence the
    // state changes at 3 and 5. Showing the dialog makes the whole page unavailable, yet gives one
    // reorder and no state change for each control. When one dialog replaces another, the focus is
    // told again though KEEP has it in both frames.
    const Case table[] = {
        {"nothing changed", waiting, waiting, {}},
        {"a new page: its name, its children, the focus", welcome, waiting,
         {{K::NameChange, 0}, {K::Reorder, 0}, {K::Focus, 2}}},
        {"the result page is announced", installing, finished,
         {{K::NameChange, 0}, {K::Reorder, 0}, {K::Alert, 1}, {K::Focus, 2}}},
        {"the box checked with Space: its state, Next's state, the focus", waiting, accepted,
         {{K::StateChange, 3}, {K::StateChange, 5}, {K::Focus, 3}}},
        {"the dialog shown", waiting, dialog, {{K::Reorder, 0}, {K::DialogStart, 1}, {K::Focus, 14}}},
        {"the dialog gone", dialog, waiting, {{K::Reorder, 0}, {K::DialogEnd, 0}, {K::Focus, 2}}},
        {"one dialog replaced by another", dialog, next_dialog,
         {{K::Reorder, 0}, {K::DialogEnd, 0}, {K::DialogStart, 1}, {K::Focus, 14}}},
        {"progress: the status text and the bar's value", installing, progressed,
         {{K::NameChange, 2}, {K::ValueChange, 3}}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const auto events = access_events(c.before, c.after);
        // Stops before the loop, which reads the expected events by the index of the actual ones.
        ASSERT_EQ(events.size(), c.events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Compared as numbers, so that a failure prints a readable kind.
            EXPECT_EQ(static_cast<int>(events[i].kind), static_cast<int>(c.events[i].kind)) << i;
            EXPECT_EQ(events[i].child, c.events[i].child) << i;
        }
    }
}

}  // namespace
}  // namespace tamrik
