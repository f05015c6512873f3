#include "wizard/flow/questions.h"

#include <string>
#include <utility>

#include "common/run_log.h"

namespace tamrik {

NavEffect ask_before_installing(WizardApp& app, std::vector<InstallQuestion> questions) {
    app.questions = std::move(questions);
    // Consent holds for the installation it was given for, not a later one.
    app.close_apps = false;
    app.allow_downgrade = false;
    return app.questions.empty() ? NavEffect::StartInstallation : NavEffect::None;
}

NavEffect answer_question(WizardApp& app, bool yes) {
    if (app.questions.empty()) return NavEffect::None;
    // What the user was asked and answered belongs in the log beside what followed.
    const InstallQuestion& asked = app.questions.front();
    log_info("wizard question: " + asked.title + " " + asked.text + " — answer: " +
             std::string(yes ? QUESTION_YES : QUESTION_NO));
    // "Нет" to closing the programs goes on without closing them: the
    // installation then fails while the files are held, and the Failed page
    // offers to try again once they are closed by hand. Escape and a close
    // request drop the questions all the same (they run no effect).
    if (!yes && asked.kind != InstallQuestionKind::ClosePrograms) {
        app.questions.clear();
        return NavEffect::None;
    }
    if (yes && asked.kind == InstallQuestionKind::ClosePrograms) app.close_apps = true;
    if (yes && asked.kind == InstallQuestionKind::Downgrade) app.allow_downgrade = true;
    app.questions.erase(app.questions.begin());
    return app.questions.empty() ? NavEffect::StartInstallation : NavEffect::None;
}

bool question_shown(const WizardApp& app) { return !app.questions.empty(); }

}  // namespace tamrik
