// Finding the programs started from given files and asking them to close:
// the launcher's own window takes the close message and ends; a program
// without windows stays, is reported as still running, and is not killed.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "process_runner.h"
#include "std_path.h"
#include "system/handle.h"
#include "system/running_programs.h"
#include "temp_folder.h"
#include "common/text.h"

namespace tamrik {
namespace {

using namespace std::chrono_literals;

// Starts a program with a pipe as its input that stays open as long as the
// returned writing end lives: a console program reading it never ends itself.
struct Started {
    Handle process;
    Handle input;
    std::uint32_t id = 0;
};

Started start(const std::string& exe, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    EXPECT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read;
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + to_wide(exe) + L"\" " + arguments;
    const std::wstring folder = to_wide(exe.substr(0, exe.rfind('\\')));
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               folder.c_str(), &startup, &info));
    CloseHandle(read);
    CloseHandle(info.hThread);
    return {Handle(info.hProcess), Handle(write), info.dwProcessId};
}

// Until the program shows its first window: a close message needs one.
bool wait_for_window(std::uint32_t process_id) {
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < give_up) {
        struct Search {
            DWORD id;
            bool found = false;
        } search{process_id};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->id && IsWindowVisible(window)) s->found = true;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found) return true;
        Sleep(100);
    }
    return false;
}

std::vector<std::uint32_t> ids_of(const std::vector<RunningProgram>& programs) {
    std::vector<std::uint32_t> ids;
    for (const RunningProgram& program : programs) ids.push_back(program.process_id);
    return ids;
}

TEST(RunningProgramsTests, TheLauncherClosesOnRequestAndAProgramWithoutWindowsIsLeftRunning) {
    test::TempFolder temp;
    const std::string launcher = temp / "VelmoraLauncher.exe";
    ASSERT_TRUE(CopyFileW(to_wide(test::bin_dir() + "..\\payload-bin\\VelmoraLauncher.exe").c_str(),
                          to_wide(launcher).c_str(), FALSE));
    Started running = start(launcher, L"");
    ASSERT_TRUE(wait_for_window(running.id));

    // Named by its file, in any letter case; other files name nothing.
    std::string upper = launcher;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = programs_started_from({temp / "uninstall.exe", upper});
    ASSERT_EQ(ids_of(found), std::vector<std::uint32_t>{running.id});
    EXPECT_TRUE(programs_started_from({temp / "uninstall.exe"}).empty());

    int reports = 0;
    const auto left = close_programs(found, 15s, [&](std::chrono::milliseconds waited, std::chrono::milliseconds limit) {
        ++reports;
        EXPECT_LE(waited, limit);
    });
    EXPECT_TRUE(left.empty());
    EXPECT_GE(reports, 1);
    EXPECT_EQ(WaitForSingleObject(running.process.get(), 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(programs_started_from({launcher}).empty());

    // A console program has no window to close: it stays, and is reported.
    wchar_t system_folder[MAX_PATH];
    GetSystemDirectoryW(system_folder, MAX_PATH);
    const std::string cmd = to_utf8(system_folder) + "\\cmd.exe";
    Started stubborn = start(cmd, L"/q /k");
    const auto mine = [&](std::vector<RunningProgram> programs) {
        std::erase_if(programs, [&](const RunningProgram& p) { return p.process_id != stubborn.id; });
        return programs;
    };
    const auto cmd_found = mine(programs_started_from({cmd}));
    ASSERT_EQ(ids_of(cmd_found), std::vector<std::uint32_t>{stubborn.id});
    const auto still = close_programs(cmd_found, 300ms);
    EXPECT_EQ(still, cmd_found);
    EXPECT_EQ(WaitForSingleObject(stubborn.process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it was killed";
    TerminateProcess(stubborn.process.get(), 0);

    // A program that ended before it was asked is nothing to wait for.
    EXPECT_TRUE(close_programs({{launcher, running.id}}, 5s).empty());
}

}  // namespace
}  // namespace tamrik
