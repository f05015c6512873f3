/*
 * Starts a program from a full path and hands back its process handle for waiting. The arguments
 * are joined into one quoted command line, the working folder is settled, and then the process is
 * created. Failures to start come back as Win32 codes.
 */
#include "system/program_start.h"

#include <windows.h>

#include "common/argument_quoting.h"
#include "common/exit_codes.h"
#include "common/text.h"
#include "system/win_error.h"

namespace tamrik {

std::uint32_t StartedProgram::wait() {
    DWORD code = EXIT_FAILED;
    // Blocks without a time limit. The handle stays held afterwards, so a second call gives the
    // same exit code.
    if (WaitForSingleObject(process_.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.get(), &code))
        return EXIT_FAILED;
    return code;
}

std::uint32_t StartedProgram::process_id() const { return GetProcessId(process_.get()); }

std::expected<StartedProgram, std::uint32_t> start_program(const std::string& program,
                                                           const std::vector<std::string>& args,
                                                           const std::optional<std::string>& working_folder) {
    // By convention the first item of a command line is the program itself, so the started program
    // finds its arguments from the second on.
    std::vector<std::string> command_args{program};
    command_args.insert(command_args.end(), args.begin(), args.end());
    std::wstring command = to_wide(join_quoted(command_args));
    // CreateProcessW may write into the command line, so it gets this string's own buffer.
    command.push_back(L'\0');

    std::wstring folder;
    if (working_folder) {
        folder = to_wide(*working_folder);
    } else {
        wchar_t system_folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
        // A length of MAX_PATH or more is the size needed, not a path that was written.
        if (length == 0 || length >= MAX_PATH) return std::unexpected(last_error());
        folder.assign(system_folder, length);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const std::wstring program_w = to_wide(program);
    if (!CreateProcessW(program_w.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info))
        return std::unexpected(last_error());
    // Held only so that the thread handle is closed on return; the process handle goes to the
    // caller.
    const Handle thread(info.hThread);
    return StartedProgram(Handle(info.hProcess));
}

}  // namespace tamrik
