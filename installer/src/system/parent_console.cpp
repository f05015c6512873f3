#include "system/parent_console.h"

#include <windows.h>

#include "system/std_output.h"

namespace tamrik {

bool reach_parent_console() {
    static bool reached = false;
    if (reached || (stdout_reaches_anything() && stderr_reaches_anything())) return reached;
    // Already attached (Wine hands a child the console of its parent) is as
    // good as attached now.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return false;
    // Opened by name rather than taken from the standard handles, which
    // attaching may or may not have filled in. Kept open for the process.
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;
    use_console_for_missing_outputs(console);
    reached = true;
    return true;
}

}  // namespace tamrik
