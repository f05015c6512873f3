// The installer's first process as a user without administrator rights runs
// it, for the end-to-end tests: the token reads as not elevated, and the
// shell's "runas" start of the elevated copy is replaced by a plain start of
// the real installer with the parameters the copy gets, waited for as the
// shell's start is. Wine's token always reads as elevated, so this is how the
// hand-over to an elevated copy runs there.
//   unelevated_start.exe INSTALLER [ARGUMENTS...]
#include <windows.h>

#include <string>
#include <vector>

#include "cli/app.h"
#include "common/text.h"
#include "system/handle.h"
#include "system/logging.h"
#include "system/process_arguments.h"

// A GUI program like the installer, so that it meets the console as the installer does.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto args = tamrik::process_arguments();
    if (!args || args->empty()) return 1;
    tamrik::setup_logging();
    const std::wstring installer = tamrik::to_wide(args->front());
    args->erase(args->begin());

    tamrik::AppHooks hooks;
    hooks.is_elevated = [] { return false; };
    hooks.start_elevated = [&](const tamrik::ElevatedStartRequest& request)
        -> std::expected<std::uint32_t, tamrik::ElevationError> {
        std::wstring command = L"\"" + installer + L"\" " + request.parameters;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(installer.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            request.directory.empty() ? nullptr : request.directory.c_str(), &startup, &started))
            return std::unexpected(tamrik::ElevationError{tamrik::ElevationError::Kind::ShellExecuteFailed,
                                                          static_cast<std::int32_t>(GetLastError())});
        CloseHandle(started.hThread);
        const tamrik::Handle copy(started.hProcess);
        return tamrik::wait_for_copy(copy.get());
    };
    return tamrik::run_app(*args, hooks);
}
