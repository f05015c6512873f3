#include "system/console_interrupt.h"

#include <windows.h>

#include <atomic>

namespace tamrik {
namespace {

std::atomic<bool> interrupt_came{false};

// Runs on a thread the system starts for the event.
BOOL WINAPI defer_interrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupt_came = true;
    return TRUE;
}

}  // namespace

InterruptDeferral::InterruptDeferral() {
    interrupt_came = false;
    installed_ = SetConsoleCtrlHandler(defer_interrupt, TRUE) != FALSE;
}

InterruptDeferral::~InterruptDeferral() {
    if (installed_) SetConsoleCtrlHandler(defer_interrupt, FALSE);
}

bool InterruptDeferral::interrupted() const { return interrupt_came; }

}  // namespace tamrik
