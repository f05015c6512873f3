/*
 * Starts a second copy of this program with administrator rights and hands its exit code back to
 * the caller. relaunch_elevated builds the request and passes it to a starter; the default one
 * asks the shell, then blocks in wait_for_copy until the copy ends. The marker that goes in front
 * of the arguments is what take_elevated_copy_marker strips off again in the copy. Failures travel
 * as an ElevationError, whose value carries a code only for the kinds that have one.
 */
#include "system/elevation.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>

#include "common/argument_quoting.h"
#include "common/text.h"
#include "system/handle.h"
#include "system/process_path.h"

namespace tamrik {

std::string error_text(const ElevationError& error) {
    switch (error.kind) {
        case ElevationError::Kind::ExePathUnresolved: return "failed to resolve current exe path";
        case ElevationError::Kind::ShellExecuteFailed:
            return "ShellExecuteW failed: " + std::to_string(error.value);
        case ElevationError::Kind::Declined: return "declined";
        case ElevationError::Kind::CopyOutcomeUnknown:
            return "the elevated copy's exit code could not be read: " + std::to_string(error.value);
    }
    return {};
}

// Declined gets a sentence of its own, while the other kinds share a prefix: ShellExecuteFailed
// with value 2 gives "error: UAC elevation failed: ShellExecuteW failed: 2".
std::string elevation_error_output(const ElevationError& error) {
    if (error.kind == ElevationError::Kind::Declined)
        return "error: установка для всех пользователей требует прав администратора.\n";
    return "error: UAC elevation failed: " + error_text(error) + "\n";
}

bool take_elevated_copy_marker(std::vector<std::string>& args) {
    // Only the front is looked at, so a marker further back stays an ordinary argument, and args
    // is untouched when the result is false.
    if (args.empty() || args.front() != ELEVATED_COPY_MARKER) return false;
    args.erase(args.begin());
    return true;
}

std::string elevated_copy_not_elevated_output() {
    return "error: копия с правами администратора запущена без этих прав; повторный запрос не выполняется.\n";
}

// Blocks without a timeout. The handle is borrowed: the caller keeps it open for the whole call
// and closes it afterwards.
std::expected<std::uint32_t, ElevationError> wait_for_copy(void* process) {
    const auto unknown = [](DWORD error) {
        return std::unexpected(ElevationError{ElevationError::Kind::CopyOutcomeUnknown,
                                              static_cast<std::int32_t>(error)});
    };
    if (process == nullptr) return unknown(ERROR_INVALID_HANDLE);
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return unknown(GetLastError());
    DWORD code = 0;
    // The process has ended by now, so even 259 (STILL_ACTIVE) is a genuine exit code here.
    if (!GetExitCodeProcess(process, &code)) return unknown(GetLastError());
    return code;
}

// A failed query also gives false, so false means "not known to be elevated".
bool is_process_elevated() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
    Handle token(raw);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size))
        return false;
    return elevation.TokenIsElevated != 0;
}

namespace {

// The first call returns the size with the terminator, the second the length without it: for
// "C:\Temp" needed is 8 and n is 7. If the folder changed to a longer one in between, n is not
// below needed and the result is empty, as on failure.
std::wstring current_directory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring dir(needed, L'\0');
    const DWORD n = GetCurrentDirectoryW(needed, dir.data());
    dir.resize(n < needed ? n : 0);
    return dir;
}

}  // namespace

std::expected<std::uint32_t, ElevationError> start_elevated_with_shell(const ElevatedStartRequest& request) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // SEE_MASK_NOCLOSEPROCESS makes the shell return the process handle, without which there would
    // be nothing to wait on.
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
        // hInstApp holds an error only from 1 to 32; outside that range the system error is
        // reported instead.
        const std::int32_t value =
            (shell_value > 0 && shell_value <= 32) ? shell_value : static_cast<std::int32_t>(error);
        return std::unexpected(ElevationError{ElevationError::Kind::ShellExecuteFailed, value});
    }
    // The shell can succeed without giving a process; wait_for_copy turns that null into
    // CopyOutcomeUnknown.
    Handle process(info.hProcess);
    return wait_for_copy(process.get());
}

std::expected<std::uint32_t, ElevationError> relaunch_elevated(const std::vector<std::string>& args,
                                                               const ElevatedStarter& starter) {
    const auto exe = own_exe_path_wide();
    if (!exe) return std::unexpected(ElevationError{ElevationError::Kind::ExePathUnresolved, 0});
    // The copy starts in this process's folder so a relative --dest means the same there.
    std::vector<std::string> marked{std::string(ELEVATED_COPY_MARKER)};
    // The marker has to stay first, ahead of the caller's arguments, or the copy would not
    // recognise it.
    marked.insert(marked.end(), args.begin(), args.end());
    return starter(ElevatedStartRequest{*exe, to_wide(join_quoted(marked)), current_directory()});
}

}  // namespace tamrik
