// The questions before installing as the window asks them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flow_test_support.h"
#include "common/run_log.h"

namespace tamrik {
namespace {

// --- Questions before installing --------------------------------------------

InstallQuestion question(InstallQuestionKind kind) { return {kind, "title", "text"}; }

// The questions form a queue in app.questions whose front is the one on screen. A yes removes the
// front, and only the yes that empties the queue returns StartInstallation; with two questions the
// effects are None, None, StartInstallation.
TEST(WizardQuestionTest, InstallStartsAtOnceWithoutQuestionsAndAfterEveryYesWithThem) {
    WizardApp app = app_on(WizardPage::Options);
    EXPECT_EQ(ask_before_installing(app, {}), NavEffect::StartInstallation);
    EXPECT_FALSE(question_shown(app));

    EXPECT_EQ(ask_before_installing(app, {question(InstallQuestionKind::SecondFolder),
                                          question(InstallQuestionKind::NonEmptyFolder)}),
              NavEffect::None);
    // An ASSERT rather than an EXPECT, because front() on an empty vector in the next check would
    // be undefined behaviour.
    ASSERT_TRUE(question_shown(app));
    EXPECT_EQ(app.questions.front().kind, InstallQuestionKind::SecondFolder);
    EXPECT_EQ(answer_question(app, true), NavEffect::None);
    ASSERT_TRUE(question_shown(app));
    EXPECT_EQ(app.questions.front().kind, InstallQuestionKind::NonEmptyFolder);
    EXPECT_EQ(answer_question(app, true), NavEffect::StartInstallation);
    EXPECT_FALSE(question_shown(app));
    EXPECT_EQ(app.page, WizardPage::Options);  // the start itself changes the page
}

TEST(WizardQuestionTest, NoAndEscapeLeaveTheOptionsPageAsItWas) {
    for (const bool by_escape : {false, true}) {
        SCOPED_TRACE(by_escape ? "Escape" : "Нет");
        WizardApp app = app_on(WizardPage::Options);
        app.folder_text = "D:\\Игры\\Вельмора";
        app.desktop_shortcut = false;
        // Two questions are queued so that a refusal of the first can be seen to drop the second
        // as well.
        ask_before_installing(app, {question(InstallQuestionKind::SecondFolder),
                                    question(InstallQuestionKind::NonEmptyFolder)});
        WindowCommands commands;
        if (by_escape) {
            handle_escape(app, commands);
        } else {
            EXPECT_EQ(answer_question(app, false), NavEffect::None);
        }
        // The later question is not asked either.
        EXPECT_FALSE(question_shown(app));
        // While a question is shown, Escape belongs to the question: it neither opens the leave
        // confirmation nor sets a window command, and the choices made on the page survive.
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

// The log writer is a plain function with no state of its own, so the lines it receives are
// gathered here. Each text is copied into a string, since a string_view does not own what it
// points at.
std::vector<std::string> g_logged;
void keep_logged(RunLogLevel, std::string_view text) { g_logged.emplace_back(text); }

// Whichever way a question is answered (a button, Escape, closing the
// window), the log gets the question and the answer.
TEST(WizardQuestionTest, EveryAnswerIsLoggedWithItsQuestion) {
    set_run_log_writer(keep_logged);
    enum class Way { Yes, No, Escape, Close };
    const std::pair<Way, const char*> cases[] = {
        {Way::Yes, "Да"}, {Way::No, "Нет"}, {Way::Escape, "Нет"}, {Way::Close, "Нет"}};
    for (const auto& [way, answer] : cases) {
        SCOPED_TRACE(answer);
        // The whole vector is compared below, so lines left from the previous case would make this
        // one fail.
        g_logged.clear();
        WizardApp app = app_on(WizardPage::Options);
        ask_before_installing(app, {{InstallQuestionKind::NonEmptyFolder, "Вопрос?", "Текст."}});
        WindowCommands commands;
        switch (way) {
            case Way::Yes: answer_question(app, true); break;
            case Way::No: answer_question(app, false); break;
            case Way::Escape: handle_escape(app, commands); break;
            // Closing the window counts as a refusal in the log, the same "Нет" as the button and
            // Escape give.
            case Way::Close: handle_close_request(app, commands); break;
        }
        // Exactly one line is expected per answer, with title and text joined by a space:
        // "Вопрос?" and "Текст." become "Вопрос? Текст.".
        EXPECT_EQ(g_logged, std::vector<std::string>{std::string("wizard question: Вопрос? Текст. — answer: ") + answer});
    }
    // Takes keep_logged out again, so that tests running later in this process do not write into
    // g_logged.
    set_run_log_writer(nullptr);
}

TEST(WizardQuestionTest, ClosingTheWindowDuringAQuestionAsksWhetherToLeave) {
    WizardApp app = app_on(WizardPage::Options);
    ask_before_installing(app, {question(InstallQuestionKind::NonEmptyFolder)});
    WindowCommands commands;
    // The close request is held back with cancel_close, the question is dropped, and the leave
    // confirmation takes its place, so the two are not open together.
    handle_close_request(app, commands);
    EXPECT_TRUE(commands.cancel_close);
    EXPECT_FALSE(question_shown(app));
    EXPECT_TRUE(app.confirm_open);

    WizardApp by_title_bar = app_on(WizardPage::Options);
    ask_before_installing(by_title_bar, {question(InstallQuestionKind::NonEmptyFolder)});
    // request_close must reach the same state. The commands object still carries cancel_close from
    // the first half, so only the app is compared here.
    request_close(by_title_bar, commands);
    EXPECT_FALSE(question_shown(by_title_bar));
    EXPECT_TRUE(by_title_bar.confirm_open);
}

// "Да" to closing the programs or to replacing a newer version is consent
// for the installation it was given for; the next "Установить" asks again.
TEST(WizardQuestionTest, ConsentToCloseProgramsAndToDowngradeHoldsForOneInstallation) {
    // One app goes through every round below, so consent left over from an earlier round would
    // show up in the next.
    WizardApp app = app_on(WizardPage::Options);
    // Order matters for the checks: the first answer is about the downgrade, the second about
    // closing programs.
    const std::vector<InstallQuestion> both = {{InstallQuestionKind::Downgrade, "d", "d"},
                                               {InstallQuestionKind::ClosePrograms, "c", "c"}};
    EXPECT_EQ(ask_before_installing(app, both), NavEffect::None);
    EXPECT_EQ(answer_question(app, true), NavEffect::None);
    EXPECT_TRUE(app.allow_downgrade);
    // Each yes sets only the flag of its own question; closing programs has not been answered yet.
    EXPECT_FALSE(app.close_apps);
    EXPECT_EQ(answer_question(app, true), NavEffect::StartInstallation);
    EXPECT_TRUE(app.close_apps);

    // "Нет" to closing goes on without closing; "Нет" to the downgrade stops.
    ask_before_installing(app, both);
    // Both flags were true after the first round, so asking again is what clears them, before any
    // new answer.
    EXPECT_FALSE(app.allow_downgrade);
    EXPECT_FALSE(app.close_apps);
    answer_question(app, true);
    // ClosePrograms is the one kind here where a no does not stop the installation: it empties the
    // queue and starts, with close_apps left false.
    EXPECT_EQ(answer_question(app, false), NavEffect::StartInstallation);
    EXPECT_FALSE(app.close_apps);
    EXPECT_TRUE(app.allow_downgrade);
    ask_before_installing(app, both);
    // A no to the first question also discards the ClosePrograms question behind it, although a no
    // to that one alone would have gone on.
    EXPECT_EQ(answer_question(app, false), NavEffect::None);
    EXPECT_FALSE(question_shown(app));

    // Escape drops the question about closing too: nothing starts.
    ask_before_installing(app, {{InstallQuestionKind::ClosePrograms, "c", "c"}});
    WindowCommands commands;
    // Escape therefore differs from the "Нет" button for this kind of question.
    handle_escape(app, commands);
    EXPECT_FALSE(question_shown(app));
    EXPECT_EQ(app.page, WizardPage::Options);
}

}  // namespace
}  // namespace tamrik
