/*
 * Holds off the end of the session while the Installing page is shown. ShutdownBlock keeps the
 * system's reason in step with the page, session_may_end refuses the query, and the last function
 * blocks until the installation is over if the session ends regardless.
 */
#include "wizard/window/session_end.h"

#include <spdlog/spdlog.h>

#include "system/logging.h"
#include "wizard/worker/worker.h"

namespace tamrik {

void ShutdownBlock::follow(HWND window, WizardPage page) {
    const bool installing = page == WizardPage::Installing;
    if (installing == blocked_) return;
    blocked_ = installing;
    if (installing) {
        ShutdownBlockReasonCreate(window, SHUTDOWN_BLOCK_REASON);
    } else {
        ShutdownBlockReasonDestroy(window);
    }
}

bool session_may_end(const WizardApp& app) {
    if (app.page != WizardPage::Installing) return true;
    logger_for("window")->info("the end of the session was refused: installing");
    return false;
}

void finish_installation_before_session_end(WizardApp& app) {
    if (app.page != WizardPage::Installing) return;
    logger_for("window")->info("the session ends: waiting for the installation to finish");
    // The worker is never cancelled and always ends with a final message.
    while (app.page == WizardPage::Installing && app.worker_rx) {
        // This call has to move the page on or clear worker_rx, as nothing else in the loop can
        // end it.
        apply_worker_messages(app);
        if (app.page == WizardPage::Installing) Sleep(20);
    }
    logger_for("window")->info("the installation finished before the session's end");
}

}  // namespace tamrik
