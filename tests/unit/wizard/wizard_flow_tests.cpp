// The wizard's window decisions without a window: page transitions, every
// close path, Escape, the questions before installing, the exit code, the
// navigation bar by page, the step list and the first-frame fit.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/run_log.h"
#include "wizard/flow.h"

namespace tamrik {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a page is added. The question mark covers values outside the enumeration.
const char* page_name(WizardPage page) {
    switch (page) {
        case WizardPage::Welcome: return "Welcome";
        case WizardPage::License: return "License";
        case WizardPage::Options: return "Options";
        case WizardPage::Installing: return "Installing";
        case WizardPage::Finished: return "Finished";
        case WizardPage::Failed: return "Failed";
    }
    return "?";
}

// Written out by hand, so a new page must be added here too, or the tests that loop over this list
// pass without trying it.
constexpr WizardPage ALL_PAGES[] = {WizardPage::Welcome,    WizardPage::License,
                                    WizardPage::Options,    WizardPage::Installing,
                                    WizardPage::Finished,   WizardPage::Failed};

// Everything except the page keeps the default of WizardApp. A test that depends on another field
// has to set it, or it rests on that default.
WizardApp app_on(WizardPage page) {
    WizardApp app;
    app.page = page;
    return app;
}

// The action of the enabled button with this label, as the bar offers it.
std::optional<NavAction> button_action(const WizardApp& app, std::string_view label,
                                       bool space_low = false) {
    for (const NavButton& button : nav_buttons(app, space_low)) {
        // A disabled button gives the same empty result as a missing one. Labels are compared
        // exactly, including the two spaces next to the arrows.
        if (button.label == label && button.enabled) return button.action;
    }
    return std::nullopt;
}

// --- Page transitions -------------------------------------------------------

struct Transition {
    WizardPage from;
    // Set before the button is looked up, because the way on from the License page is not offered
    // as enabled without it.
    bool license_accepted;
    std::string_view button;
    WizardPage to;
    // The work the flow hands back to its caller. The flow functions return it and do not carry it
    // out.
    NavEffect effect;
    // Expected both of the close command and of close_allowed, which have to change together.
    bool closes;
};

TEST(WizardFlowTest, NavigationButtonsMoveBetweenPagesAsTheTransitionTableSays) {
    // The install row stays on Options, since pressing the button returns StartInstallation and
    // leaves the page alone. The first row back from License has the box unchecked, because going
    // back does not need the licence accepted.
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
        // Keeps the Finished row at NavEffect::None whatever installed_dir holds. The launch
        // effect has its own test below.
        app.launch_after_finish = false;
        // Taking the action from the visible label tests the bar and the transition together: a
        // button wired to the wrong action fails here.
        const auto action = button_action(app, t.button);
        ASSERT_TRUE(action.has_value()) << "no enabled button with this label";
        WindowCommands commands;
        EXPECT_EQ(apply_nav_action(app, *action, commands), t.effect);
        EXPECT_EQ(app.page, t.to);
        EXPECT_EQ(commands.close, t.closes);
        // The close command is followed by a close request. Without close_allowed that request
        // would be judged by the page again, and on a page such as Options it would be cancelled
        // with a question.
        EXPECT_EQ(app.close_allowed, t.closes);
        EXPECT_FALSE(app.confirm_open);
    }
}

TEST(WizardFlowTest, LicenseNextIsDisabledUntilTheBoxIsChecked) {
    WizardApp app = app_on(WizardPage::License);
    // Rests on license_accepted being false in a new WizardApp.
    EXPECT_FALSE(button_action(app, "Далее  »").has_value());
    // Even if the action arrived, the unchecked box keeps the page.
    WindowCommands commands;
    apply_nav_action(app, NavAction::ToOptions, commands);
    EXPECT_EQ(app.page, WizardPage::License);

    app.license_accepted = true;
    ASSERT_TRUE(button_action(app, "Далее  »").has_value());
    apply_nav_action(app, *button_action(app, "Далее  »"), commands);
    EXPECT_EQ(app.page, WizardPage::Options);
}

TEST(WizardFlowTest, ChoicesKeepTheirValuesWhenMovingBackAndForth) {
    WizardApp app = app_on(WizardPage::Options);
    app.license_accepted = true;
    app.desktop_shortcut = false;
    app.folder_text = "D:\\Games\\Tamrik Launcher";
    WindowCommands commands;
    // Walks from Options back to Welcome and forward again. The last step succeeds only because
    // license_accepted survived the trip, as ToOptions is refused without it.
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
    app.error_text = "payload digest mismatch";
    // The status, progress and folder get recognisable values, so a transition that reset the
    // whole app instead of the error alone would show up in the checks below.
    app.status_text = "Проверка целостности пакета…";
    app.progress_done = 1;
    app.progress_total = 2;
    app.installed_dir = "C:\\Old";
    WindowCommands commands;
    apply_nav_action(app, NavAction::EditOptions, commands);
    EXPECT_EQ(app.page, WizardPage::Options);
    EXPECT_FALSE(app.error_text.has_value());
    EXPECT_EQ(app.status_text, "Проверка целостности пакета…");
    EXPECT_EQ(app.progress_done, 1u);
    EXPECT_EQ(app.progress_total, 2u);
    EXPECT_EQ(app.installed_dir, "C:\\Old");
    EXPECT_FALSE(commands.close);
}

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
        // Both conditions are needed: with the box checked but no folder reported there is no path
        // to launch from, so the effect falls back to None.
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
        // The order of nav_buttons: index 0 is the rightmost button. Other tests rely on it when
        // they take front() as the way on.
        std::vector<std::pair<std::string_view, ButtonStyle>> right_to_left;
    };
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
        // Without this the License row would fail the enabled check below, since its way on stays
        // disabled until the box is checked.
        app.license_accepted = true;
        EXPECT_EQ(shows_cancel_link(e.page), e.cancel_link);
        EXPECT_EQ(shows_busy_label(e.page), e.busy_label);
        const auto buttons = nav_buttons(app, false);
        // Must stop the test on a mismatch, because the loop uses the index of one list to read
        // the other.
        ASSERT_EQ(buttons.size(), e.right_to_left.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i].label, e.right_to_left[i].first);
            EXPECT_EQ(buttons[i].style, e.right_to_left[i].second);
            EXPECT_TRUE(buttons[i].enabled);
        }
    }
}

TEST(WizardFlowTest, EnterPressesTheWayOnAndOnTheFailedPageTheWayOut) {
    struct Expected {
        WizardPage page;
        // Empty for Installing, which has no buttons and so nothing for Enter to press.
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
        // The licence is left unaccepted here, yet the License page must still name its way on as
        // the default. So is_default does not depend on enabled, and code that handles Enter has
        // to look at both.
        for (const NavButton& button : nav_buttons(app_on(e.page), false)) {
            if (!button.is_default) continue;
            // The label is read after the loop, when the buttons are gone, so its characters must
            // live longer than the button, as those of a string literal do.
            found = button.label;
            ++defaults;
        }
        EXPECT_EQ(found, e.default_label);
        // Needed because found keeps the last match: two default buttons would otherwise go
        // unnoticed if the later one had the expected label.
        EXPECT_LE(defaults, 1);
    }
}

TEST(WizardFlowTest, PagesAreNamedByTheirHeadingsAndTheLastTwoAreResults) {
    const std::pair<WizardPage, std::string_view> table[] = {
        {WizardPage::Welcome, "Добро пожаловать"},     {WizardPage::License, "Лицензионное соглашение"},
        {WizardPage::Options, "Параметры установки"},  {WizardPage::Installing, "Устанавливаю…"},
        {WizardPage::Finished, "Установка завершена!"}, {WizardPage::Failed, "Установка не удалась"},
    };
    for (const auto& [page, heading] : table) {
        SCOPED_TRACE(page_name(page));
        EXPECT_EQ(page_heading(page), heading);
        EXPECT_EQ(is_result_page(page), page == WizardPage::Finished || page == WizardPage::Failed);
    }
}

TEST(WizardFlowTest, InstallIsDisabledOnlyWhileSpaceIsLow) {
    const WizardApp app = app_on(WizardPage::Options);
    // The install button comes first because the bar is listed from right to left.
    EXPECT_TRUE(nav_buttons(app, false).front().enabled);
    EXPECT_FALSE(nav_buttons(app, true).front().enabled);
    // The verdict matters on Options only.
    EXPECT_TRUE(nav_buttons(app_on(WizardPage::Welcome), true).front().enabled);
}

// --- Closing and Escape -----------------------------------------------------

struct CloseCase {
    WizardPage page;
    bool dialog;        // confirm_open afterwards
    bool closes;        // the window closes (own close command, or the request passes)
};

// There are three outcomes: the pages before installing ask first, Installing has both flags false
// and simply refuses, and the result pages close at once. Three tests read this table, so changing
// a row changes what is expected of the title bar, of outside requests and of Escape alike.
const CloseCase CLOSE_BY_PAGE[] = {
    {WizardPage::Welcome, true, false},    {WizardPage::License, true, false},
    {WizardPage::Options, true, false},    {WizardPage::Installing, false, false},
    {WizardPage::Finished, false, true},   {WizardPage::Failed, false, true},
};

TEST(WizardCloseTest, TitleBarCloseFollowsThePage) {
    for (const CloseCase& c : CLOSE_BY_PAGE) {
        SCOPED_TRACE(page_name(c.page));
        WizardApp app = app_on(c.page);
        WindowCommands commands;
        // This path starts the closing itself, so on the result pages it must both send the close
        // command and set close_allowed for the request that follows.
        request_close(app, commands);
        EXPECT_EQ(app.confirm_open, c.dialog);
        EXPECT_EQ(commands.close, c.closes);
        EXPECT_EQ(app.close_allowed, c.closes);
        EXPECT_EQ(app.page, c.page);
    }
}

TEST(WizardCloseTest, CloseRequestFromOutsideFollowsThePage) {
    for (const CloseCase& c : CLOSE_BY_PAGE) {
        SCOPED_TRACE(page_name(c.page));
        WizardApp app = app_on(c.page);
        WindowCommands commands;
        // The request is already under way here, so the handler can only let it pass or cancel it.
        // On Installing it is cancelled without opening the dialog.
        handle_close_request(app, commands);
        EXPECT_EQ(app.confirm_open, c.dialog);
        // Passing means: not cancelled. Nothing else is sent.
        EXPECT_EQ(commands.cancel_close, !c.closes);
        EXPECT_FALSE(commands.close);
        EXPECT_EQ(app.page, c.page);
    }
}

TEST(WizardCloseTest, EscapeWithoutTheDialogFollowsThePage) {
    for (const CloseCase& c : CLOSE_BY_PAGE) {
        SCOPED_TRACE(page_name(c.page));
        WizardApp app = app_on(c.page);
        WindowCommands commands;
        // A new app has no dialog open, so Escape acts like the title bar. With the dialog or a
        // question open it answers that instead.
        handle_escape(app, commands);
        EXPECT_EQ(app.confirm_open, c.dialog);
        EXPECT_EQ(commands.close, c.closes);
    }
}

TEST(WizardCloseTest, InstallingRefusesEveryWayOfClosing) {
    WizardApp app = app_on(WizardPage::Installing);
    WindowCommands commands;
    // The three ways run one after another on the same app and commands, so the checks below also
    // cover state that one call might leave behind for the next.
    request_close(app, commands);
    handle_escape(app, commands);
    handle_close_request(app, commands);
    EXPECT_TRUE(commands.cancel_close);
    EXPECT_FALSE(commands.close);
    EXPECT_FALSE(app.close_allowed);
    EXPECT_FALSE(app.confirm_open);
    EXPECT_FALSE(shows_cancel_link(WizardPage::Installing));
    EXPECT_TRUE(nav_buttons(app, false).empty());
}

TEST(WizardCloseTest, EscapeTogglesTheDialog) {
    WizardApp app = app_on(WizardPage::Welcome);
    WindowCommands commands;
    handle_escape(app, commands);
    EXPECT_TRUE(app.confirm_open);
    // With the dialog open Escape means staying, so it hides the dialog and does not confirm
    // leaving. The third press shows that nothing is remembered and the dialog can open again.
    handle_escape(app, commands);
    EXPECT_FALSE(app.confirm_open);
    handle_escape(app, commands);
    EXPECT_TRUE(app.confirm_open);
    EXPECT_FALSE(commands.close);
    EXPECT_FALSE(commands.cancel_close);
}

TEST(WizardCloseTest, EscapeOnFinishedClosesWithoutLaunching) {
    WizardApp app = app_on(WizardPage::Finished);
    // The box and the folder are both set, which is the state where the Finish action returns the
    // launch effect. The way of closing is then the one difference.
    app.launch_after_finish = true;
    app.installed_dir = "C:\\Games\\Tamrik Launcher";
    WindowCommands commands;
    handle_escape(app, commands);
    EXPECT_TRUE(commands.close);
    EXPECT_TRUE(app.close_allowed);
    // request_close has no launch path: only the Finish button returns the effect.
}

TEST(WizardCloseTest, DialogButtonsHideItOrCloseTheWindow) {
    WizardApp app = app_on(WizardPage::Options);
    open_cancel_dialog(app);
    EXPECT_TRUE(app.confirm_open);
    // Staying hides the dialog and touches neither the page nor the window.
    continue_installation(app);
    EXPECT_FALSE(app.confirm_open);
    EXPECT_EQ(app.page, WizardPage::Options);

    open_cancel_dialog(app);
    WindowCommands commands;
    abort_installation(app, commands);
    EXPECT_TRUE(commands.close);
    EXPECT_TRUE(app.close_allowed);

    // The close request that follows passes on every page.
    WindowCommands next;
    // Fresh commands keep the close sent above out of this check. The page is still Options, where
    // a request is normally cancelled, so it passes because abort_installation set close_allowed.
    handle_close_request(app, next);
    EXPECT_FALSE(next.cancel_close);
}

TEST(WizardCloseTest, AllowedCloseRequestPassesFromAnyPage) {
    for (WizardPage page : ALL_PAGES) {
        SCOPED_TRACE(page_name(page));
        WizardApp app = app_on(page);
        // This flag outranks the page, even Installing, which refuses everything else. It should
        // therefore be set only once leaving has been decided.
        app.close_allowed = true;
        WindowCommands commands;
        handle_close_request(app, commands);
        EXPECT_FALSE(commands.cancel_close);
        EXPECT_FALSE(app.confirm_open);
    }
}

// --- Questions before installing --------------------------------------------

InstallQuestion question(InstallQuestionKind kind) { return {kind, "title", "text"}; }

TEST(WizardQuestionTest, InstallStartsAtOnceWithoutQuestionsAndAfterEveryYesWithThem) {
    WizardApp app = app_on(WizardPage::Options);
    // With an empty list there is nothing to wait for, so the start effect comes straight from
    // this call.
    EXPECT_EQ(ask_before_installing(app, {}), NavEffect::StartInstallation);
    EXPECT_FALSE(question_shown(app));

    // The questions are stored in the app and the effect is None. A caller gets StartInstallation
    // later, from answer_question, and has to act on the results of both functions.
    EXPECT_EQ(ask_before_installing(app, {question(InstallQuestionKind::SecondFolder),
                                          question(InstallQuestionKind::NonEmptyFolder)}),
              NavEffect::None);
    // The test must stop here if nothing is shown, since front() on an empty list is undefined.
    ASSERT_TRUE(question_shown(app));
    EXPECT_EQ(app.questions.front().kind, InstallQuestionKind::SecondFolder);
    // Each yes removes the front question. With two stored, the first yes leaves one and returns
    // None, and the second leaves none and returns StartInstallation.
    EXPECT_EQ(answer_question(app, true), NavEffect::None);
    ASSERT_TRUE(question_shown(app));
    EXPECT_EQ(app.questions.front().kind, InstallQuestionKind::NonEmptyFolder);
    EXPECT_EQ(answer_question(app, true), NavEffect::StartInstallation);
    EXPECT_FALSE(question_shown(app));
    EXPECT_EQ(app.page, WizardPage::Options);  // the start itself changes the page
}

TEST(WizardQuestionTest, NoAndEscapeLeaveTheOptionsPageAsItWas) {
    // Escape and the No button must have the same outcome, so both go through the same checks.
    for (const bool by_escape : {false, true}) {
        SCOPED_TRACE(by_escape ? "Escape" : "Нет");
        WizardApp app = app_on(WizardPage::Options);
        app.folder_text = "D:\\Игры\\Вельмора";
        app.desktop_shortcut = false;
        ask_before_installing(app, {question(InstallQuestionKind::SecondFolder),
                                    question(InstallQuestionKind::NonEmptyFolder)});
        WindowCommands commands;
        if (by_escape) {
            // An open question takes Escape before the page does: it counts as No and does not
            // open the leave dialog, as Escape on a bare Options page would.
            handle_escape(app, commands);
        } else {
            EXPECT_EQ(answer_question(app, false), NavEffect::None);
        }
        // The later question is not asked either.
        EXPECT_FALSE(question_shown(app));
        EXPECT_EQ(app.page, WizardPage::Options);
        EXPECT_EQ(app.folder_text, "D:\\Игры\\Вельмора");
        EXPECT_FALSE(app.desktop_shortcut);
        EXPECT_FALSE(app.confirm_open);
        EXPECT_FALSE(commands.close);
        EXPECT_FALSE(commands.cancel_close);
        // With nothing shown an answer does nothing.
        EXPECT_EQ(answer_question(app, true), NavEffect::None);
    }
}

// Global because keep_logged is a plain function and has no object of its own to store lines in.
std::vector<std::string> g_logged;
// Makes a string of its own from the view, whose characters may be gone once the logging call
// returns.
void keep_logged(RunLogLevel, std::string_view text) { g_logged.emplace_back(text); }

// Whichever way a question is answered (a button, Escape, closing the
// window), the log gets the question and the answer.
TEST(WizardQuestionTest, EveryAnswerIsLoggedWithItsQuestion) {
    // The writer is shared state that outlives this test, so it is reset at the end. The checks in
    // between are EXPECT and not ASSERT, so a failed one still reaches the reset.
    set_run_log_writer(keep_logged);
    enum class Way { Yes, No, Escape, Close };
    const std::pair<Way, const char*> cases[] = {
        {Way::Yes, "Да"}, {Way::No, "Нет"}, {Way::Escape, "Нет"}, {Way::Close, "Нет"}};
    for (const auto& [way, answer] : cases) {
        SCOPED_TRACE(answer);
        // Empties the list for each way, so a line from the previous case cannot satisfy this one.
        g_logged.clear();
        WizardApp app = app_on(WizardPage::Options);
        ask_before_installing(app, {{InstallQuestionKind::NonEmptyFolder, "Вопрос?", "Текст."}});
        WindowCommands commands;
        switch (way) {
            case Way::Yes: answer_question(app, true); break;
            case Way::No: answer_question(app, false); break;
            case Way::Escape: handle_escape(app, commands); break;
            case Way::Close: handle_close_request(app, commands); break;
        }
        // Comparing the whole list demands exactly one line per answer. A missing line fails, and
        // so does a second one, for example if closing the window logged the answer twice.
        EXPECT_EQ(g_logged, std::vector<std::string>{std::string("wizard question: Вопрос? Текст. — answer: ") + answer});
    }
    set_run_log_writer(nullptr);
}

TEST(WizardQuestionTest, ClosingTheWindowDuringAQuestionAsksWhetherToLeave) {
    WizardApp app = app_on(WizardPage::Options);
    ask_before_installing(app, {question(InstallQuestionKind::NonEmptyFolder)});
    WindowCommands commands;
    // Closing counts as No to the question and then follows the page rule, which on Options
    // cancels the request and opens the leave dialog. The question has to go first, so the two are
    // not shown together.
    handle_close_request(app, commands);
    EXPECT_TRUE(commands.cancel_close);
    EXPECT_FALSE(question_shown(app));
    EXPECT_TRUE(app.confirm_open);

    WizardApp by_title_bar = app_on(WizardPage::Options);
    ask_before_installing(by_title_bar, {question(InstallQuestionKind::NonEmptyFolder)});
    // The commands still hold cancel_close from the first half, so only the state of this second
    // app is checked.
    request_close(by_title_bar, commands);
    EXPECT_FALSE(question_shown(by_title_bar));
    EXPECT_TRUE(by_title_bar.confirm_open);
}

// --- Exit code ----------------------------------------------------------------

TEST(WizardExitCodeTest, TheClosingPageGivesTheCode) {
    // Plain numbers instead of the WIZARD_EXIT constants, so a change to their values fails here.
    // Installing has no row, as every way of closing tried above is refused on that page.
    const std::pair<WizardPage, int> table[] = {
        {WizardPage::Welcome, 4}, {WizardPage::License, 4},  {WizardPage::Options, 4},
        {WizardPage::Finished, 0}, {WizardPage::Failed, 2},
    };
    for (const auto& [page, code] : table) {
        SCOPED_TRACE(page_name(page));
        EXPECT_EQ(wizard_exit_code(page), code);
    }
}

TEST(WizardExitCodeTest, EveryWayOutEndsWithTheCodeOfWhereItLeft) {
    // "Отменить" after a failure and "«  Изменить": nothing was installed.
    WizardApp app = app_on(WizardPage::Failed);
    WindowCommands commands;
    apply_nav_action(app, NavAction::EditOptions, commands);
    handle_close_request(app, commands);
    abort_installation(app, commands);
    EXPECT_TRUE(commands.close);
    // The code comes from the page alone. Going back to Options after the failure therefore turns
    // 2 into 4, and the earlier failure leaves no trace in it.
    EXPECT_EQ(wizard_exit_code(app.page), WIZARD_EXIT_CANCELLED);

    // The Failed page closed by its button, by Escape or by the window.
    for (int way = 0; way < 3; ++way) {
        WizardApp failed = app_on(WizardPage::Failed);
        WindowCommands closing;
        if (way == 0) apply_nav_action(failed, NavAction::Close, closing);
        if (way == 1) handle_escape(failed, closing);
        if (way == 2) handle_close_request(failed, closing);
        // This is what the three ways have in common: the button and Escape send a close command,
        // while a request from the window just passes without one.
        EXPECT_FALSE(closing.cancel_close);
        EXPECT_EQ(wizard_exit_code(failed.page), WIZARD_EXIT_FAILED);
    }

    WizardApp finished = app_on(WizardPage::Finished);
    // The commands already carry the close from the first part, so only the code of the page is
    // checked here.
    apply_nav_action(finished, NavAction::Finish, commands);
    EXPECT_EQ(wizard_exit_code(finished.page), WIZARD_EXIT_INSTALLED);
}

// --- Step list --------------------------------------------------------------

TEST(WizardStepsTest, StepStatesForEachPage) {
    using S = StepState;
    struct Row {
        WizardPage page;
        // One state per step, in the order of STEP_LABELS.
        StepState states[5];
    };
    // Six pages share five steps, with Finished and Failed both on the last. Steps before the
    // current one are Done and those after it Future, so a failed installation still shows the
    // installing step as Done.
    const Row table[] = {
        {WizardPage::Welcome, {S::Current, S::Future, S::Future, S::Future, S::Future}},
        {WizardPage::License, {S::Done, S::Current, S::Future, S::Future, S::Future}},
        {WizardPage::Options, {S::Done, S::Done, S::Current, S::Future, S::Future}},
        {WizardPage::Installing, {S::Done, S::Done, S::Done, S::Current, S::Future}},
        {WizardPage::Finished, {S::Done, S::Done, S::Done, S::Done, S::Current}},
        {WizardPage::Failed, {S::Done, S::Done, S::Done, S::Done, S::Current}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(page_name(row.page));
        for (int step = 0; step < 5; ++step) EXPECT_EQ(step_state(row.page, step), row.states[step]) << step;
    }
    EXPECT_EQ(STEP_LABELS[0], "Добро пожаловать");
    EXPECT_EQ(STEP_LABELS[4], "Готово");
}

// --- First-frame fit --------------------------------------------------------

TEST(WizardFitTest, ZoomInnerSizeAndCentringForMonitorSizes) {
    struct Case {
        SizePt monitor;
        float zoom;
        std::optional<SizePt> inner;
    };
    // The rows fit a zoom of (monitor height − 72) / 540, held between 0.55 and 1. For 612 that is
    // 540 / 540 = 1, the smallest height listed that needs no resize. For 480 it is 408 / 540,
    // about 0.756, so 720 × 540 shrinks to 544 × 408. For 240 it would be about 0.31, so the lower
    // limit applies and gives 396 × 297, larger than the monitor.
    const Case table[] = {
        {{1920, 1080}, 1.0f, std::nullopt},
        {{1280, 720}, 1.0f, std::nullopt},
        {{1280, 612}, 1.0f, std::nullopt},
        {{1024, 600}, 528.0f / 540.0f, SizePt{704, 528}},
        {{800, 480}, 408.0f / 540.0f, SizePt{544, 408}},
        {{320, 240}, 0.55f, SizePt{396, 297}},
    };
    // A system frame of 16 × 39 points around the inner area.
    const SizePt frame{16, 39};
    for (const Case& c : table) {
        SCOPED_TRACE(std::to_string(c.monitor.width) + "x" + std::to_string(c.monitor.height));
        WizardApp app;
        WindowCommands commands;
        // The outer size is 736 × 579. Subtracting the inner 720 × 540 gives back the frame, which
        // first_frame_fit is not told separately.
        const OuterRect outer{{10, 10}, {720 + frame.width, 540 + frame.height}};
        const auto zoom = first_frame_fit(app, c.monitor, outer, SizePt{720, 540}, commands);
        ASSERT_TRUE(zoom.has_value());
        EXPECT_NEAR(*zoom, c.zoom, 1e-4);
        EXPECT_TRUE(app.window_fitted);
        // A zoom of 1 is still returned, but no resize is sent, since the window already has the
        // right size.
        ASSERT_EQ(commands.inner_size.has_value(), c.inner.has_value());
        if (c.inner) {
            EXPECT_NEAR(commands.inner_size->width, c.inner->width, 0.5);
            EXPECT_NEAR(commands.inner_size->height, c.inner->height, 0.5);
        }
        // Centred with the size the window has after the resize.
        const SizePt inner = c.inner.value_or(SizePt{720, 540});
        ASSERT_TRUE(commands.outer_position.has_value());
        // For 800 × 480 the position is (800 − 544 − 16) / 2 = 120 and (480 − 408 − 39) / 2 =
        // 16.5. For 320 × 240 it is −46 and −48: a window larger than the monitor is still
        // centred, not moved to the corner.
        EXPECT_NEAR(commands.outer_position->x, (c.monitor.width - inner.width - frame.width) / 2, 0.5);
        EXPECT_NEAR(commands.outer_position->y, (c.monitor.height - inner.height - frame.height) / 2, 0.5);
    }
}

TEST(WizardFitTest, WaitsForAKnownMonitorAndRunsOnce) {
    WizardApp app;
    WindowCommands commands;
    EXPECT_FALSE(first_frame_fit(app, std::nullopt, std::nullopt, {720, 540}, commands));
    // A monitor half a point wide counts as not known yet, like a missing one.
    EXPECT_FALSE(first_frame_fit(app, SizePt{0.5f, 900}, std::nullopt, {720, 540}, commands));
    // Still unset after both attempts, so a later frame can try again.
    EXPECT_FALSE(app.window_fitted);

    // Outer rectangle unknown: fitted and zoomed, but not moved.
    EXPECT_TRUE(first_frame_fit(app, SizePt{800, 480}, std::nullopt, {720, 540}, commands));
    EXPECT_TRUE(app.window_fitted);
    EXPECT_TRUE(commands.inner_size.has_value());
    // Without the outer rectangle the size of the frame is unknown, so there is nothing to centre
    // by.
    EXPECT_FALSE(commands.outer_position.has_value());

    // New commands, because the earlier ones already hold an inner size. This monitor would give a
    // zoom of 0.55, but window_fitted is set, so the call changes nothing.
    WindowCommands later;
    EXPECT_FALSE(first_frame_fit(app, SizePt{320, 240}, OuterRect{}, {544, 408}, later));
    EXPECT_FALSE(later.inner_size.has_value());
    EXPECT_FALSE(later.outer_position.has_value());
}

TEST(WizardFitTest, GuardAsksForTheNormalState) {
    WindowCommands commands;
    guard_window_state(false, false, commands);
    EXPECT_FALSE(commands.leave_maximized);
    EXPECT_FALSE(commands.leave_fullscreen);
    // Both states are handled in one call, and neither request holds back the other.
    guard_window_state(true, true, commands);
    EXPECT_TRUE(commands.leave_maximized);
    EXPECT_TRUE(commands.leave_fullscreen);
}

}  // namespace
}  // namespace tamrik
