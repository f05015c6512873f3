/*
 * Starts a copy of cmd.exe with a pipe as its standard input, then keeps the process handle and
 * the pipe's writing end until end() or the destructor. While that end stays open and unwritten, a
 * read in the child blocks instead of meeting the end of input.
 */
#include "windowless_program.h"

#include <utility>

#include "common/text.h"

namespace tamrik::test {

std::optional<WindowlessProgram> WindowlessProgram::start_as(const std::string& exe_path) {
    wchar_t system_folder[MAX_PATH];
    if (GetSystemDirectoryW(system_folder, MAX_PATH) == 0) return std::nullopt;
    const std::wstring exe = to_wide(exe_path);
    if (!CopyFileW((std::wstring(system_folder) + L"\\cmd.exe").c_str(), exe.c_str(), FALSE)) return std::nullopt;
    // Its input is a pipe whose writing end stays here: it waits for ever.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE input_read = nullptr, input_write = nullptr;
    if (!CreatePipe(&input_read, &input_write, &inherit, 0)) return std::nullopt;
    // The attributes made both ends inheritable. If the child held a writing end too, closing ours
    // would no longer end its input.
    SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_read;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write to its command line, so it gets a buffer of its own.
    std::wstring command = L"\"" + exe + L"\" /q /k";
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &info);
    CloseHandle(input_read);
    if (!started) {
        CloseHandle(input_write);
        return std::nullopt;
    }
    CloseHandle(info.hThread);
    // Mapped and reading before anyone looks at it.
    Sleep(1000);
    return WindowlessProgram(info.hProcess, input_write, info.dwProcessId);
}

// Empties the source, so that its destructor does not end the program that has just moved.
WindowlessProgram::WindowlessProgram(WindowlessProgram&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)),
      input_(std::exchange(other.input_, nullptr)),
      id_(other.id_) {}

WindowlessProgram::~WindowlessProgram() { end(); }

bool WindowlessProgram::running() const {
    return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void WindowlessProgram::end() {
    if (process_ != nullptr) {
        TerminateProcess(process_, 0);
        // TerminateProcess returns before the process is gone, so this waits up to 5 seconds for
        // it to finish.
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
        process_ = nullptr;
    }
    // Both handles are null from here on, so a second end(), such as the destructor's, does
    // nothing.
    if (input_ != nullptr) CloseHandle(std::exchange(input_, nullptr));
}

}  // namespace tamrik::test
