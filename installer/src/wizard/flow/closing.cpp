/*
 * Applies the close rules by page and turns the final page into an exit code. Requests from inside
 * go through request_close, which closes on a result page and otherwise opens the cancel dialog,
 * except while Installing. Requests that reach the window go through handle_close_request, which
 * cancels them unless close_window has already set close_allowed or a result page is shown.
 */
#include "wizard/flow/closing.h"

#include "common/exit_codes.h"

#include "wizard/flow/page_steps.h"
#include "wizard/flow/questions.h"

namespace tamrik {

void close_window(WizardApp& app, WindowCommands& commands) {
    app.close_allowed = true;
    commands.close = true;
}

void request_close(WizardApp& app, WindowCommands& commands) {
    if (is_result_page(app.page)) {
        close_window(app, commands);
    } else if (app.page != WizardPage::Installing) {
        // Cleared so that dismissing the dialog does not bring back a pending question.
        app.questions.clear();
        app.confirm_open = true;
    }
    // Installing: the worker must finish; nothing closes the window.
}

void handle_close_request(WizardApp& app, WindowCommands& commands) {
    if (app.close_allowed || is_result_page(app.page)) return;  // the request passes
    commands.cancel_close = true;
    if (app.page != WizardPage::Installing) {
        // Closing while a question is open answers it "Нет" and asks whether to leave.
        answer_question(app, false);
        app.confirm_open = true;
    }
}

void handle_escape(WizardApp& app, WindowCommands& commands) {
    // The dialog is tested first, so one Escape closes only the dialog.
    if (app.confirm_open) {
        app.confirm_open = false;
    } else if (question_shown(app)) {
        answer_question(app, false);
    } else {
        request_close(app, commands);
    }
}

void open_cancel_dialog(WizardApp& app) { app.confirm_open = true; }

void continue_installation(WizardApp& app) { app.confirm_open = false; }

void abort_installation(WizardApp& app, WindowCommands& commands) { close_window(app, commands); }

int wizard_exit_code(WizardPage page) {
    switch (page) {
        case WizardPage::Finished: return EXIT_DONE;
        case WizardPage::Failed: return EXIT_FAILED;
        default: return EXIT_CANCELLED;
    }
}

}  // namespace tamrik
