// Every close path and Escape, the cancel dialog, and the exit code of where
// the window closed.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flow_test_support.h"

namespace tamrik {
namespace {

// --- Closing and Escape -----------------------------------------------------

struct CloseCase {
    // The page the wizard is on when the close is asked for; the tests also check that asking does
    // not change it.
    WizardPage page;
    bool dialog;        // confirm_open afterwards
    bool closes;        // the window closes (own close command, or the request passes)
};

// Three outcomes, shared by the three tests that follow: before the installation the wizard asks,
// during it nothing happens, after it the window closes. No row both asks and closes.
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
        // Here the wizard gives the close command itself, and close_allowed has to be set along
        // with it: the close request that follows would otherwise be judged by the page again.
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
        // The window is already closing at this point, so the wizard can only let it go on or
        // cancel it. That is why close stays false even on the pages that may close.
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
        // Gives the same result as the title bar button while no dialog is open; with one open,
        // Escape hides it.
        handle_escape(app, commands);
        EXPECT_EQ(app.confirm_open, c.dialog);
        EXPECT_EQ(commands.close, c.closes);
    }
}

TEST(WizardCloseTest, InstallingRefusesEveryWayOfClosing) {
    WizardApp app = app_on(WizardPage::Installing);
    // One set of commands goes through all three calls. Any of them setting close would show at
    // the end, and only the request from outside has something to cancel.
    WindowCommands commands;
    request_close(app, commands);
    handle_escape(app, commands);
    handle_close_request(app, commands);
    EXPECT_TRUE(commands.cancel_close);
    EXPECT_FALSE(commands.close);
    EXPECT_FALSE(app.close_allowed);
    EXPECT_FALSE(app.confirm_open);
    EXPECT_FALSE(shows_cancel_link(WizardPage::Installing));
    // With no buttons and no cancel link, the page itself offers no way out either.
    EXPECT_TRUE(nav_buttons(app, false).empty());
}

TEST(WizardCloseTest, EscapeTogglesTheDialog) {
    WizardApp app = app_on(WizardPage::Welcome);
    WindowCommands commands;
    // Three presses, since two would not show that the dialog can be opened again after it was
    // hidden. Neither command may be set on the way: Escape here only moves the dialog.
    handle_escape(app, commands);
    EXPECT_TRUE(app.confirm_open);
    handle_escape(app, commands);
    EXPECT_FALSE(app.confirm_open);
    handle_escape(app, commands);
    EXPECT_TRUE(app.confirm_open);
    EXPECT_FALSE(commands.close);
    EXPECT_FALSE(commands.cancel_close);
}

TEST(WizardCloseTest, EscapeOnFinishedClosesWithoutLaunching) {
    WizardApp app = app_on(WizardPage::Finished);
    // Sets up what the Finish button needs to launch, so that the way of closing is the only
    // difference.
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
    // Hides the dialog and nothing more: the page is kept, and the dialog can be opened again just
    // below.
    continue_installation(app);
    EXPECT_FALSE(app.confirm_open);
    EXPECT_EQ(app.page, WizardPage::Options);

    open_cancel_dialog(app);
    WindowCommands commands;
    // Sets the command and the permission together, as closing from the title bar does on the last
    // pages.
    abort_installation(app, commands);
    EXPECT_TRUE(commands.close);
    EXPECT_TRUE(app.close_allowed);

    // The close request that follows passes on every page.
    WindowCommands next;
    // Options would normally cancel this request and ask. It passes because close_allowed is
    // already set, so the user is not asked twice.
    handle_close_request(app, next);
    EXPECT_FALSE(next.cancel_close);
}

TEST(WizardCloseTest, AllowedCloseRequestPassesFromAnyPage) {
    for (WizardPage page : ALL_PAGES) {
        SCOPED_TRACE(page_name(page));
        WizardApp app = app_on(page);
        // The permission is looked at before the page, so neither the dialog nor the refusal
        // during installation applies any more.
        app.close_allowed = true;
        WindowCommands commands;
        handle_close_request(app, commands);
        EXPECT_FALSE(commands.cancel_close);
        EXPECT_FALSE(app.confirm_open);
    }
}

// --- Exit code ----------------------------------------------------------------

TEST(WizardExitCodeTest, TheClosingPageGivesTheCode) {
    // 4 stands for leaving before anything was installed, 0 for a finished installation, 2 for a
    // failed one. Installing has no row, as the window cannot be closed from there.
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
    // Leaves the Failed page, and with it the code 2. The close request then opens the dialog and
    // abort_installation confirms it, so the code is 4 by the page where the window closed, not by
    // the earlier failure.
    apply_nav_action(app, NavAction::EditOptions, commands);
    handle_close_request(app, commands);
    abort_installation(app, commands);
    EXPECT_TRUE(commands.close);
    EXPECT_EQ(wizard_exit_code(app.page), 4);

    // The Failed page closed by its button, by Escape or by the window.
    for (int way = 0; way < 3; ++way) {
        WizardApp failed = app_on(WizardPage::Failed);
        WindowCommands closing;
        if (way == 0) apply_nav_action(failed, NavAction::Close, closing);
        if (way == 1) handle_escape(failed, closing);
        if (way == 2) handle_close_request(failed, closing);
        EXPECT_FALSE(closing.cancel_close);
        EXPECT_EQ(wizard_exit_code(failed.page), 2);
    }

    WizardApp finished = app_on(WizardPage::Finished);
    // Only the page counts for the code. The action is applied without any host actions, so
    // nothing is launched here.
    apply_nav_action(finished, NavAction::Finish, commands);
    EXPECT_EQ(wizard_exit_code(finished.page), 0);
}

}  // namespace
}  // namespace tamrik
