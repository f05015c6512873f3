#pragma once
// Log-off and shutdown while an installation runs: the window refuses the
// end of the session with a reason the system shows, and when the session
// ends anyway it lets the worker finish (a failed extraction rolls back)
// before the process may be ended.
#include <windows.h>

#include "wizard/flow/wizard_app.h"

namespace tamrik {

inline constexpr wchar_t SHUTDOWN_BLOCK_REASON[] =
    L"Идёт установка Вельмора Лаунчер. Дождитесь её окончания.";

// Keeps the system's block reason in step with the page: set while Installing.
class ShutdownBlock {
public:
    void follow(HWND window, WizardPage page);

private:
    bool blocked_ = false;
};

// WM_QUERYENDSESSION: whether the session may end now.
bool session_may_end(const WizardApp& app);

// WM_ENDSESSION with the session ending: waits, taking the worker's messages,
// until the installation has sent its final message.
void finish_installation_before_session_end(WizardApp& app);

}  // namespace tamrik
