// The navigation bar without a window: page transitions, the buttons of each
// page and when "Установить" is blocked.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flow_test_support.h"

namespace tamrik {
namespace {

// --- Page transitions -------------------------------------------------------

struct Transition {
    WizardPage from;
    // Set before the button is looked up, since "Далее  »" on License is disabled without it and
    // the lookup returns enabled buttons alone.
    bool license_accepted;
    std::string_view button;
    // Equal to the starting page where the button leaves the page alone. "Установить" is such a
    // row: it stays on Options and reports StartInstallation for the caller to carry out.
    WizardPage to;
    NavEffect effect;
    // Expected both for the close command and for the permission to close, which must agree in
    // each row.
    bool closes;
};

TEST(WizardFlowTest, NavigationButtonsMoveBetweenPagesAsTheTransitionTableSays) {
    const Transition table[] = {
        {WizardPage::Welcome, false, "Далее  »", WizardPage::License, NavEffect::None, false},
        {WizardPage::License, true, "Далее  »", WizardPage::Options, NavEffect::None, false},
        {WizardPage::License, false, "«  Назад", WizardPage::Welcome, NavEffect::None, false},
        {WizardPage::Options, true, "«  Назад", WizardPage::License, NavEffect::None, false},
        {WizardPage::Options, true, "Установить", WizardPage::Options,
         NavEffect::StartInstallation, false},
        {WizardPage::Failed, true, "«  Изменить", WizardPage::Options, NavEffect::None, false},
        {WizardPage::Failed, true, "Закрыть", WizardPage::Failed, NavEffect::None, true},
        {WizardPage::Finished, true, "Готово", WizardPage::Finished, NavEffect::None, true},
    };
    for (const Transition& t : table) {
        SCOPED_TRACE(std::string(page_name(t.from)) + " / " + std::string(t.button));
        WizardApp app = app_on(t.from);
        app.license_accepted = t.license_accepted;
        // Keeps the "Готово" row at no effect. Launching from the Finished page has its own test
        // below.
        app.launch_after_finish = false;
        const auto action = button_action(app, t.button);
        // Without an action there is nothing to apply, so the test ends here instead of
        // dereferencing an empty optional.
        ASSERT_TRUE(action.has_value()) << "no enabled button with this label";
        WindowCommands commands;
        EXPECT_EQ(apply_nav_action(app, *action, commands), t.effect);
        EXPECT_EQ(app.page, t.to);
        EXPECT_EQ(commands.close, t.closes);
        EXPECT_EQ(app.close_allowed, t.closes);
        // The buttons that close the wizard do so directly, without opening the confirmation.
        EXPECT_FALSE(app.confirm_open);
    }
}

// The rule is held twice, once in the bar and once in the transition itself, so a disabled button
// is not the sole guard of the page.
TEST(WizardFlowTest, LicenseNextIsDisabledUntilTheBoxIsChecked) {
    WizardApp app = app_on(WizardPage::License);
    EXPECT_FALSE(button_action(app, "Далее  »").has_value());
    // Even if the action arrived, the unchecked box keeps the page.
    WindowCommands commands;
    // Passes the action directly, past the bar, which offers no enabled button for it at this
    // point.
    apply_nav_action(app, NavAction::ToOptions, commands);
    EXPECT_EQ(app.page, WizardPage::License);

    app.license_accepted = true;
    ASSERT_TRUE(button_action(app, "Далее  »").has_value());
    apply_nav_action(app, *button_action(app, "Далее  »"), commands);
    EXPECT_EQ(app.page, WizardPage::Options);
}

// Walks from Options back to Welcome and forward again. The last step also depends on the kept
// values: ToOptions would stay on License if going back had cleared the accepted box.
TEST(WizardFlowTest, ChoicesKeepTheirValuesWhenMovingBackAndForth) {
    WizardApp app = app_on(WizardPage::Options);
    app.license_accepted = true;
    app.desktop_shortcut = false;
    app.folder_text = "D:\\Games\\Tamrik Launcher";
    WindowCommands commands;
    apply_nav_action(app, NavAction::ToLicense, commands);
    apply_nav_action(app, NavAction::ToWelcome, commands);
    apply_nav_action(app, NavAction::ToLicense, commands);
    apply_nav_action(app, NavAction::ToOptions, commands);
    EXPECT_EQ(app.page, WizardPage::Options);
    EXPECT_TRUE(app.license_accepted);
    EXPECT_FALSE(app.desktop_shortcut);
    EXPECT_EQ(app.folder_text, "D:\\Games\\Tamrik Launcher");
}

TEST(WizardFlowTest, EditAfterFailureClearsOnlyTheErrorText) {
    WizardApp app = app_on(WizardPage::Failed);
    // The fields below are given values that differ from an untouched app, so a reset of any of
    // them would show.
    app.error_text = "payload digest mismatch";
    app.status_text = "Проверка целостности пакета…";
    app.progress_done = 1;
    app.progress_total = 2;
    app.installed_dir = "C:\\Old";
    WindowCommands commands;
    apply_nav_action(app, NavAction::EditOptions, commands);
    EXPECT_EQ(app.page, WizardPage::Options);
    // The error goes, so the Options page starts without it, while the status, the progress and
    // the folder of the last run are left as they were.
    EXPECT_FALSE(app.error_text.has_value());
    EXPECT_EQ(app.status_text, "Проверка целостности пакета…");
    EXPECT_EQ(app.progress_done, 1u);
    EXPECT_EQ(app.progress_total, 2u);
    EXPECT_EQ(app.installed_dir, "C:\\Old");
    EXPECT_FALSE(commands.close);
}

// Both conditions are needed for a launch: a checked box without a reported folder gives no
// effect, because there is nothing known to start.
TEST(WizardFlowTest, FinishLaunchesOnlyWithTheBoxCheckedAndAFolderReported) {
    struct Case {
        bool launch;
        std::optional<std::string> dir;
        NavEffect effect;
    };
    const Case cases[] = {
        {true, "C:\\Games\\Tamrik Launcher", NavEffect::LaunchInstalledLauncher},
        {false, "C:\\Games\\Tamrik Launcher", NavEffect::None},
        {true, std::nullopt, NavEffect::None},
    };
    for (const Case& c : cases) {
        WizardApp app = app_on(WizardPage::Finished);
        app.launch_after_finish = c.launch;
        app.installed_dir = c.dir;
        WindowCommands commands;
        EXPECT_EQ(apply_nav_action(app, NavAction::Finish, commands), c.effect);
        // The window closes in every case.
        EXPECT_TRUE(commands.close);
        EXPECT_TRUE(app.close_allowed);
    }
}

// --- Navigation bar by page -------------------------------------------------

TEST(WizardFlowTest, NavigationBarOffersTheExactButtonsOfEachPage) {
    struct Expected {
        WizardPage page;
        bool cancel_link;
        bool busy_label;
        // The bar lists its buttons from the right edge inwards, so the first entry is the
        // rightmost. Other tests rely on this when they take front() as the button that leads on.
        std::vector<std::pair<std::string_view, ButtonStyle>> right_to_left;
    };
    // Installing has no buttons and no cancel link, just the busy label. On Failed the emphasised
    // button is "«  Изменить", though "Закрыть" stands rightmost. The failure kind is left at its
    // default here, which gives two buttons; the kinds that add "Повторить" are tested at the end.
    const Expected table[] = {
        {WizardPage::Welcome, true, false, {{"Далее  »", ButtonStyle::Primary}}},
        {WizardPage::License, true, false,
         {{"Далее  »", ButtonStyle::Primary}, {"«  Назад", ButtonStyle::Secondary}}},
        {WizardPage::Options, true, false,
         {{"Установить", ButtonStyle::Primary}, {"«  Назад", ButtonStyle::Secondary}}},
        {WizardPage::Installing, false, true, {}},
        {WizardPage::Finished, false, false, {{"Готово", ButtonStyle::Primary}}},
        {WizardPage::Failed, false, false,
         {{"Закрыть", ButtonStyle::Secondary}, {"«  Изменить", ButtonStyle::Primary}}},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(page_name(e.page));
        WizardApp app = app_on(e.page);
        // Enables "Далее  »" on License, so that every button in the table can be expected to be
        // enabled.
        app.license_accepted = true;
        EXPECT_EQ(shows_cancel_link(e.page), e.cancel_link);
        EXPECT_EQ(shows_busy_label(e.page), e.busy_label);
        const auto buttons = nav_buttons(app, false);
        // The loop indexes both lists by the same counter, so a difference in length must stop the
        // test first.
        ASSERT_EQ(buttons.size(), e.right_to_left.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i].label, e.right_to_left[i].first);
            EXPECT_EQ(buttons[i].style, e.right_to_left[i].second);
            EXPECT_TRUE(buttons[i].enabled);
        }
    }
}

// Which button Enter presses is separate from how it is drawn: on Failed it is "Закрыть", a
// Secondary button, and not the Primary one beside it.
TEST(WizardFlowTest, EnterPressesTheWayOnAndOnTheFailedPageTheWayOut) {
    struct Expected {
        WizardPage page;
        std::optional<std::string_view> default_label;
    };
    const Expected table[] = {
        {WizardPage::Welcome, "Далее  »"}, {WizardPage::License, "Далее  »"},
        {WizardPage::Options, "Установить"}, {WizardPage::Installing, std::nullopt},
        {WizardPage::Finished, "Готово"},   {WizardPage::Failed, "Закрыть"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(page_name(e.page));
        std::optional<std::string_view> found;
        int defaults = 0;
        // The app is left at its defaults, so on License the box is unchecked. "Далее  »" is
        // disabled there and still marked as the default, which shows that the mark does not
        // depend on the button being enabled.
        for (const NavButton& button : nav_buttons(app_on(e.page), false)) {
            if (!button.is_default) continue;
            found = button.label;
            ++defaults;
        }
        EXPECT_EQ(found, e.default_label);
        // With two defaults the loop would keep the last label and might still match, so the count
        // is checked as well.
        EXPECT_LE(defaults, 1);
    }
}

TEST(WizardFlowTest, InstallIsDisabledOnlyWhileSpaceIsLow) {
    const WizardApp app = app_on(WizardPage::Options);
    EXPECT_TRUE(nav_buttons(app, false).front().enabled);
    // The second argument says that space is low. The button it switches off is the first in the
    // bar, "Установить".
    EXPECT_FALSE(nav_buttons(app, true).front().enabled);
    // The verdict matters on Options only.
    EXPECT_TRUE(nav_buttons(app_on(WizardPage::Welcome), true).front().enabled);
}

TEST(WizardFlowTest, InstallIsBlockedByLowSpaceOrARefusedFolder) {
    struct Row {
        std::optional<std::uint64_t> free_mb;
        // A refused folder blocks the installation whatever the space, even with 1000 MiB free or
        // with an unknown amount.
        bool refused;
        bool blocked;
    };
    // 13 MiB needed: low below 13 + 32.
    const Row table[] = {
        {std::nullopt, false, false},  // the drive did not tell: not low
        {1000, false, false},
        {45, false, false},
        {44, false, true},
        {1000, true, true},
        {std::nullopt, true, true},
    };
    for (const Row& row : table) {
        // An unknown amount shows as 0 in this trace, which affects the failure message and not
        // the check below.
        SCOPED_TRACE(std::to_string(row.free_mb.value_or(0)) + (row.refused ? " refused" : ""));
        EXPECT_EQ(install_blocked(row.free_mb, 13, row.refused), row.blocked);
    }
}

// A launcher closed for the installation starts again once, when the
// installation has finished, and "Готово" does not start a second one.
TEST(WizardFlowTest, ALauncherClosedForTheInstallationStartsAgainOnceAfterIt) {
    // Programs were closed for this run, but it is still on the Installing page, so the first call
    // gives no effect.
    WizardApp app = app_on(WizardPage::Installing);
    app.close_apps = true;
    EXPECT_EQ(restart_closed_launcher(app), NavEffect::None);
    // Moves the page by hand, since no installation runs in this test. The folder is needed too,
    // as it tells what to launch.
    app.page = WizardPage::Finished;
    app.installed_dir = "C:\\Games\\Tamrik Launcher";
    EXPECT_EQ(restart_closed_launcher(app), NavEffect::LaunchInstalledLauncher);
    // The same call again gives nothing, so a caller may repeat it without starting a second
    // launcher.
    EXPECT_EQ(restart_closed_launcher(app), NavEffect::None);
    // Cleared by the restart, and this is what keeps the later "Готово" from launching: the folder
    // is set, so the box alone decides.
    EXPECT_FALSE(app.launch_after_finish);
    WindowCommands commands;
    EXPECT_EQ(apply_nav_action(app, NavAction::Finish, commands), NavEffect::None);

    // After a failed run nothing is started, even though programs were closed for it.
    WizardApp failed = app_on(WizardPage::Failed);
    failed.close_apps = true;
    EXPECT_EQ(restart_closed_launcher(failed), NavEffect::None);
    WizardApp not_closed = app_on(WizardPage::Finished);
    EXPECT_EQ(restart_closed_launcher(not_closed), NavEffect::None);
    // Where nothing was closed, the user's choice to launch on "Готово" stays as it was.
    EXPECT_TRUE(not_closed.launch_after_finish);
}

// Where another try can succeed, the Failed page offers "Повторить": it runs
// the installation again with the answers already given, asking nothing.
TEST(WizardFlowTest, AFailureThatCanGoAwayOffersToTryAgainWithTheSameOptions) {
    // This loop and the one at the end split the failure kinds between them: two that can pass by
    // themselves and five where the user has to change something first or the result is unclear.
    for (const FailureKind kind : {FailureKind::FilesInUse, FailureKind::InstallationRunning}) {
        WizardApp app = app_on(WizardPage::Failed);
        app.failure_kind = kind;
        app.error_text = "files in use: x";
        // An answer given before the first try. The retry has to carry it over, as no question
        // will ask for it again.
        app.close_apps = true;
        std::vector<std::pair<std::string_view, ButtonStyle>> seen;
        for (const NavButton& b : nav_buttons(app, false)) seen.emplace_back(b.label, b.style);
        // "Повторить" takes the Primary style here and "«  Изменить" drops to Secondary, the
        // reverse of its style in the two-button bar.
        EXPECT_EQ(seen, (std::vector<std::pair<std::string_view, ButtonStyle>>{
                            {"Закрыть", ButtonStyle::Secondary},
                            {"Повторить", ButtonStyle::Primary},
                            {"«  Изменить", ButtonStyle::Secondary}}));
        std::vector<std::string> calls;
        WizardActions actions;
        actions.start_installation = [&](WizardApp&) { calls.push_back("install"); };
        // Would leave "ask" in the list if the retry went through the questions.
        actions.questions_before_install = [&](const WizardApp&) {
            calls.push_back("ask");
            return std::vector<InstallQuestion>{};
        };
        WindowCommands commands;
        press_nav_button(app, NavAction::Retry, actions, commands);
        // One entry proves both halves: the installation was started once, and the questions were
        // not asked.
        EXPECT_EQ(calls, std::vector<std::string>{"install"});
        // The old error is cleared as the new try begins, while the answer about closing programs
        // stays.
        EXPECT_FALSE(app.error_text);
        EXPECT_TRUE(app.close_apps);
    }
    for (const FailureKind kind : {FailureKind::AccessDenied, FailureKind::NotEnoughSpace, FailureKind::FolderRefused,
                                   FailureKind::PayloadDamaged, FailureKind::Other}) {
        WizardApp app = app_on(WizardPage::Failed);
        app.failure_kind = kind;
        // Two buttons means "Повторить" is absent and the bar keeps its usual pair.
        EXPECT_EQ(nav_buttons(app, false).size(), 2u) << static_cast<int>(kind);
    }
}

}  // namespace
}  // namespace tamrik
