#pragma once
// The window's modal dialogs: the cancel dialog and the questions before
// installing, and which of them the focus follows.
#include "wizard/flow/actions.h"
#include "wizard/flow/window_commands.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

// "Прервать установку?": keep going, or leave.
void show_cancel_dialog(WizardApp& app, WindowCommands& commands);
// The first question before installing, "Да" / "Нет"; the answer runs
// through the actions (after the last "Да", the installation).
void show_question_dialog(WizardApp& app, const WizardActions& actions);

// Which dialog the focus follows (FocusScene): none, the cancel dialog, or
// one number per kind of question.
int shown_dialog(const WizardApp& app);

}  // namespace tamrik
