// A terminal for the end-to-end tests: makes a console of its own, starts a
// program in it the way a shell does (no redirected handles), waits for it,
// then reads back what the console shows.
//   console_host.exe RESULT_FILE MODE PROGRAM [ARGUMENTS...]
// MODE "detached": the program starts without a console, as Windows starts a
// GUI program from a terminal, and must attach to this one; "shared": it
// starts in this console, as Wine starts a GUI program from a console one.
// Either with "+interrupt": once the console shows "проверка" (the
// installation has begun), a person presses Ctrl+C in it.
// RESULT_FILE receives, in UTF-8, "exit <code>" on the first line and then
// the console's rows up to the cursor, trailing blanks cut, one per line.
// Exit code 0 when that worked; 2 when no console could be made (Wine
// without an X display has none that can be read).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/argument_quoting.h"
#include "common/text.h"

namespace {

// The console's rows up to the cursor, trailing blanks cut, one per line.
std::wstring console_rows(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info)) return {};
    std::wstring rows;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring text(info.dwSize.X, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, text.data(), info.dwSize.X, COORD{0, row}, &read);
        text.resize(read);
        while (!text.empty() && text.back() == L' ') text.pop_back();
        rows += text;
        if (row < info.dwCursorPosition.Y) rows += L"\n";
    }
    return rows;
}

// The host itself outlives the Ctrl+C it sends to its console.
BOOL WINAPI outlive_interrupt(DWORD event) { return event == CTRL_C_EVENT; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fputs("usage: console_host RESULT_FILE detached|shared PROGRAM [ARGUMENTS...]\n", stderr);
        return 1;
    }
    std::wstring mode = argv[2];
    const bool interrupt = mode.ends_with(L"+interrupt");
    if (interrupt) mode.resize(mode.size() - std::wstring_view(L"+interrupt").size());
    FreeConsole();
    if (!AllocConsole()) return 2;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return 2;
    // Wide enough that no line of the tests wraps.
    SetConsoleScreenBufferSize(console, COORD{240, 400});
    // A shell in a terminal has the console as its standard output, not the
    // pipes this program was started with.
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    SetStdHandle(STD_ERROR_HANDLE, console);

    std::vector<std::string> command;
    for (int i = 3; i < argc; ++i) command.push_back(tamrik::to_utf8(argv[i]));
    std::wstring line = tamrik::to_wide(tamrik::join_quoted(command));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const DWORD flags = mode == L"detached" ? DETACHED_PROCESS : 0;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        &process))
        return 3;
    CloseHandle(process.hThread);
    if (interrupt) {
        SetConsoleCtrlHandler(outlive_interrupt, TRUE);
        for (int wait = 0; wait < 6000 && WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT; ++wait) {
            if (console_rows(console).find(L"проверка") == std::wstring::npos) continue;
            GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
            break;
        }
    }
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);

    const std::string result = "exit " + std::to_string(code) + "\n" + tamrik::to_utf8(console_rows(console));
    HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 4;
    DWORD written = 0;
    WriteFile(file, result.data(), static_cast<DWORD>(result.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
