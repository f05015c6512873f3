#include "wizard/flow/questions.h"

#include <string>
#include <utility>

#include "run_log.h"

namespace tamrik {

NavEffect ask_before_installing(WizardApp& app, std::vector<InstallQuestion> questions) {
    app.questions = std::move(questions);
    return app.questions.empty() ? NavEffect::StartInstallation : NavEffect::None;
}

NavEffect answer_question(WizardApp& app, bool yes) {
    if (app.questions.empty()) return NavEffect::None;
    // What the user was asked and answered belongs in the log beside what followed.
    const InstallQuestion& asked = app.questions.front();
    log_info("wizard question: " + asked.title + " " + asked.text + " — answer: " +
             std::string(yes ? QUESTION_YES : QUESTION_NO));
    if (!yes) {
        app.questions.clear();
        return NavEffect::None;
    }
    app.questions.erase(app.questions.begin());
    return app.questions.empty() ? NavEffect::StartInstallation : NavEffect::None;
}

bool question_shown(const WizardApp& app) { return !app.questions.empty(); }

}  // namespace tamrik
