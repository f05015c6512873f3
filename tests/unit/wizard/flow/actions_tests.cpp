// The actions seam as the window's buttons reach it: what runs when, and an
// action the host left empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_test_support.h"

namespace tamrik {
namespace {

// Actions that record what they were asked to do.
struct RecordedActions {
    // One list for all actions, so a test checks the order between them and not just that each one
    // ran.
    std::vector<std::string> calls;
    // The answer to give when asked. Empty means nothing to ask, and the installation may start.
    std::vector<InstallQuestion> questions;

    // The functions hold a pointer to this object, so it must outlive the actions it hands out.
    // The remaining actions are left empty.
    WizardActions actions() {
        WizardActions a;
        a.start_installation = [this](WizardApp&) { calls.push_back("install"); };
        a.launch_installed_launcher = [this](const std::string& dir) { calls.push_back("launch " + dir); };
        a.questions_before_install = [this](const WizardApp& app) {
            calls.push_back("ask " + app.folder_text);
            return questions;
        };
        return a;
    }
};

TEST(WizardActionsTest, InstallAsksAboutTheFolderFirstAndStartsOnlyWhenNothingIsAsked) {
    RecordedActions none;
    WizardApp app = app_on(WizardPage::Options);
    app.folder_text = "D:\\Games";
    WindowCommands commands;
    // With no questions the same press goes straight on: "ask" is recorded first, then "install".
    // The folder in the record shows that the host saw the text as typed.
    press_nav_button(app, NavAction::Install, none.actions(), commands);
    EXPECT_EQ(none.calls, (std::vector<std::string>{"ask D:\\Games", "install"}));
    EXPECT_FALSE(question_shown(app));

    RecordedActions one;
    // A single question is enough to hold the installation back: the record ends after "ask", the
    // question is shown, and the wizard stays on Options.
    one.questions = {InstallQuestion{InstallQuestionKind::NonEmptyFolder, "t", "x"}};
    WizardApp asked = app_on(WizardPage::Options);
    asked.folder_text = "D:\\Games";
    press_nav_button(asked, NavAction::Install, one.actions(), commands);
    EXPECT_EQ(one.calls, (std::vector<std::string>{"ask D:\\Games"}));
    EXPECT_TRUE(question_shown(asked));
    EXPECT_EQ(asked.page, WizardPage::Options);
}

TEST(WizardActionsTest, FinishLaunchesThroughTheActionsOnlyWithAFolder) {
    RecordedActions recorded;
    WizardApp app = app_on(WizardPage::Finished);
    app.installed_dir = "C:\\Games\\Tamrik Launcher";
    WindowCommands commands;
    press_nav_button(app, NavAction::Finish, recorded.actions(), commands);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"launch C:\\Games\\Tamrik Launcher"}));
    EXPECT_TRUE(commands.close);

    // The same press with the same folder and only the check box off, so the empty record can come
    // from nothing else.
    RecordedActions unchecked;
    WizardApp off = app_on(WizardPage::Finished);
    off.installed_dir = "C:\\Games\\Tamrik Launcher";
    off.launch_after_finish = false;
    press_nav_button(off, NavAction::Finish, unchecked.actions(), commands);
    EXPECT_TRUE(unchecked.calls.empty());
}

TEST(WizardActionsTest, ActionsTheHostLeftEmptyDoNothingAndAnswerNothing) {
    // No action is set at all. The effects below must test for that before they call, as nothing
    // here could answer them.
    const WizardActions empty;
    WizardApp app = app_on(WizardPage::Finished);
    app.installed_dir = "C:\\Games";
    run_effect(app, NavEffect::StartInstallation, empty);
    run_effect(app, NavEffect::LaunchInstalledLauncher, empty);
    EXPECT_EQ(app.page, WizardPage::Finished);
    WizardApp windows = app_on(WizardPage::Options);
    // A folder that the filled actions further down refuse. Without them it is accepted, so the
    // refusal comes from the host and not from the wizard.
    windows.folder_text = "C:\\Windows";
    EXPECT_EQ(folder_refusal(empty, windows), std::nullopt);
    EXPECT_EQ(shown_free_space_mb(empty, "C:\\"), std::nullopt);

    WizardActions filled;
    // Refuses by text, and nullopt means no objection. Asking for two folders shows that the
    // answer is passed on in both cases.
    filled.folder_refusal = [](const WizardApp& a) -> std::optional<std::string> {
        if (a.folder_text == "C:\\Windows") return "refused";
        return std::nullopt;
    };
    // Gives the same number for every path, which shows that the figure reaches the caller
    // unchanged.
    filled.free_space_mb = [](std::string_view) { return std::optional<std::uint64_t>(44); };
    EXPECT_EQ(folder_refusal(filled, windows), "refused");
    WizardApp games = app_on(WizardPage::Options);
    games.folder_text = "D:\\Games";
    EXPECT_EQ(folder_refusal(filled, games), std::nullopt);
    EXPECT_EQ(shown_free_space_mb(filled, "C:\\"), 44u);
}

}  // namespace
}  // namespace tamrik
