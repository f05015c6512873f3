/*
 * Tells whether this process has an elevated token and, when asked, runs a second copy of the
 * executable with one through the shell. relaunch_elevated gathers the path, quoted arguments and
 * current directory into a request for the starter; start_elevated_with_shell blocks until that
 * copy ends and passes its exit code back. Failures travel as an ElevationError, which the two
 * text functions turn into words.
 */
#include "elevation.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>

#include "argument_quoting.h"
#include "system/handle.h"
#include "text.h"

namespace tamrik {

std::string error_text(const ElevationError& error) {
    switch (error.kind) {
        case ElevationError::Kind::ExePathUnresolved: return "failed to resolve current exe path";
        case ElevationError::Kind::ShellExecuteFailed:
            return "ShellExecuteW failed: " + std::to_string(error.value);
        case ElevationError::Kind::Declined: return "declined";
    }
    return {};
}

std::string elevation_error_output(const ElevationError& error) {
    if (error.kind == ElevationError::Kind::Declined)
        return "error: установка для всех пользователей требует прав администратора.\n";
    return "error: UAC elevation failed: " + error_text(error) + "\n";
}

bool is_process_elevated() {
    HANDLE raw = nullptr;
    // A token that cannot be opened or queried counts as not elevated.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
    Handle token(raw);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size))
        return false;
    return elevation.TokenIsElevated != 0;
}

namespace {

std::optional<std::wstring> own_exe_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n means
        // a whole path. The buffer doubles from 260 characters to at most 33280, where the check
        // below gives up.
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        if (buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring current_directory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring dir(needed, L'\0');
    const DWORD n = GetCurrentDirectoryW(needed, dir.data());
    // The first call counts the terminating NUL, the second does not: for "C:\a" needed is 5 and n
    // is 4. If the directory became longer in between, the result is empty and the copy is started
    // without a directory.
    dir.resize(n < needed ? n : 0);
    return dir;
}

}  // namespace

std::expected<std::uint32_t, ElevationError> start_elevated_with_shell(const ElevatedStartRequest& request) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Without SEE_MASK_NOCLOSEPROCESS there would be no process handle to wait on; the no-UI flag
    // leaves reporting errors to the caller.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = request.file.c_str();
    info.lpParameters = request.parameters.empty() ? nullptr : request.parameters.c_str();
    info.lpDirectory = request.directory.empty() ? nullptr : request.directory.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        const DWORD error = GetLastError();
        const auto shell_value = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(info.hInstApp));
        // A refused prompt comes back as "cancelled" or as the shell's access-denied result.
        if (error == ERROR_CANCELLED || shell_value == SE_ERR_ACCESSDENIED)
            return std::unexpected(ElevationError{ElevationError::Kind::Declined, 0});
        // Shell results from 1 to 32 are error codes and win over the system error: 2 stays 2,
        // while 0 or 42 gives way to the GetLastError value.
        const std::int32_t value =
            (shell_value > 0 && shell_value <= 32) ? shell_value : static_cast<std::int32_t>(error);
        return std::unexpected(ElevationError{ElevationError::Kind::ShellExecuteFailed, value});
    }
    if (info.hProcess == nullptr) return 0u;  // handed to an existing process; nothing to wait for
    Handle process(info.hProcess);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) return 0u;
    return code;
}

std::expected<std::uint32_t, ElevationError> relaunch_elevated(const std::vector<std::string>& args,
                                                               const ElevatedStarter& starter) {
    const auto exe = own_exe_path();
    if (!exe) return std::unexpected(ElevationError{ElevationError::Kind::ExePathUnresolved, 0});
    // The copy starts in this process's folder so a relative --dest means the same there.
    return starter(ElevatedStartRequest{*exe, to_wide(join_quoted(args)), current_directory()});
}

}  // namespace tamrik
