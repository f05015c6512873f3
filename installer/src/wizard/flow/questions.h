#pragma once
// The questions before installing as the window asks them: one at a time
// over the Options page, "Да" goes on, "Нет" (also Escape) drops them all.
#include <vector>

#include "wizard/flow/actions.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

// "Установить" with the questions for the chosen folder: with none the
// installation starts at once; otherwise the first is shown.
NavEffect ask_before_installing(WizardApp& app, std::vector<InstallQuestion> questions);
// "Да" goes on to the next question, after the last to the installation;
// "Нет" (also Escape) drops them all and leaves the Options page as it was,
// but for the question about closing programs, where the button "Нет" goes
// on without closing them (Escape and closing the window still drop it).
NavEffect answer_question(WizardApp& app, bool yes);
bool question_shown(const WizardApp& app);

}  // namespace tamrik
