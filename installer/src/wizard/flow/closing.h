#pragma once
// Closing the window: the close rules by page, Escape, the cancel dialog's
// buttons, and the exit code the process reports when the window has closed.
#include "wizard/flow/window_commands.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

// Closes for good: the close request this asks for passes the rules.
void close_window(WizardApp& app, WindowCommands& commands);
// The wizard's own close routine (Escape, the title bar's close button).
void request_close(WizardApp& app, WindowCommands& commands);
// A close request from outside (close box, system menu, Alt+F4, taskbar, or
// the wizard's own close command) seen in this frame.
void handle_close_request(WizardApp& app, WindowCommands& commands);
// The Escape key, pressed at least once in this frame.
void handle_escape(WizardApp& app, WindowCommands& commands);

// The cancel dialog.
void open_cancel_dialog(WizardApp& app);                           // "Отмена"
void continue_installation(WizardApp& app);                        // "Продолжить установку"
void abort_installation(WizardApp& app, WindowCommands& commands); // "Отменить"

// What the process reports when the window has closed: the installation's
// outcome on a result page, otherwise the user left before anything was
// installed (the cancel dialog, or a failure followed by "«  Изменить" and a
// cancel: the failed run was undone).
int wizard_exit_code(WizardPage page);

}  // namespace tamrik
