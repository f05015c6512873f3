// Where the installer's texts go without redirected handles: typed in a
// terminal, into that terminal's console (read back from its screen buffer
// by tests/console_host); started from a shortcut or Explorer (no console at
// all), the help and argument errors in a message box; the exit code as
// always.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <chrono>
#include <thread>

#include "cli/command_line.h"
#include "common/text.h"
#include "install_sandbox.h"
#include "payload_sandbox.h"
#include "shell_places.h"
#include "unix_side.h"

namespace tamrik {
namespace {

using namespace install_test;

std::string error_output(const std::string& message) {
    return "error: " + message + "\n\n" + std::string(HELP_TEXT) + "\n";
}

struct Screen {
    std::uint32_t exit_code = 0xFFFFFFFF;
    std::string text;  // the console's rows up to the cursor
    bool hung = false;  // the console's host did not end in its time
};

// Runs the installer in a console of its own, without redirected handles.
// `detached`: started without a console, as Windows starts a GUI program from
// a terminal; otherwise inside it, as Wine does. `interrupt`: Ctrl+C is
// pressed in the console once the installation has begun. `program`: what
// the terminal starts, the installer when empty.
std::optional<Screen> run_in_console(const std::vector<std::string>& args, bool detached,
                                     test::ProcessOptions options = {}, bool interrupt = false,
                                     const std::string& program = {}) {
    const std::string result_file = test::bin_dir() + "console-screen-" + std::to_string(GetCurrentProcessId()) + ".txt";
    const std::string mode = std::string(detached ? "detached" : "shared") + (interrupt ? "+interrupt" : "");
    std::vector<std::string> host_args = {result_file, mode, program.empty() ? test::installer_exe() : program};
    host_args.insert(host_args.end(), args.begin(), args.end());
    const auto host = test::run_process(test::bin_dir() + "console_host.exe", host_args, options);
    if (host.exit_code == 2) return std::nullopt;
    if (host.timed_out) return Screen{.hung = true};
    EXPECT_EQ(host.exit_code, 0u) << host.err;
    const auto content = read_text_if_exists(result_file);
    DeleteFileW(to_wide(result_file).c_str());
    if (!content) return Screen{};
    const std::size_t first_line = content->find('\n');
    Screen screen;
    screen.exit_code = static_cast<std::uint32_t>(std::stoul(content->substr(5, first_line - 5)));
    screen.text = content->substr(first_line + 1);
    return screen;
}

class TerminalOutputE2eTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Wine makes a console that can be read only with an X display.
        if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no X display";
    }
};

TEST_F(TerminalOutputE2eTests, HelpAndArgumentErrorsShowInTheTerminal) {
    for (const bool detached : {true, false}) {
        SCOPED_TRACE(detached ? "started without a console" : "started in the console");
        const auto help = run_in_console({"--help"}, detached);
        ASSERT_TRUE(help.has_value()) << "no console could be made";
        EXPECT_EQ(help->exit_code, 0u);
        EXPECT_EQ(help->text, std::string(HELP_TEXT) + "\n");

        const auto error = run_in_console({"--silent", "--log"}, detached);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->exit_code, 1u);
        EXPECT_EQ(error->text, error_output("--log требует путь"));
    }
}

TEST_F(TerminalOutputE2eTests, ProgressAndResultShowInTheTerminal) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Вельмора");
    auto options = box.options();
    options.env["TAMRIK_LOG"] = std::nullopt;
    const auto screen = run_in_console({"--no-shortcuts", "--dest", folder}, true, options);
    ASSERT_TRUE(screen.has_value()) << "no console could be made";
    EXPECT_EQ(screen->exit_code, 0u);
    EXPECT_EQ(screen->text,
              "Вельмора Launcher - установка...\n"
              "  • проверка payload...\n"
              "  • распаковка: 2/2\n"
              "  • регистрация в системе...\n"
              "  • готово.\n"
              "\n"
              "✓ установлено в: " + folder + "\n");
    EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));

    // A failure goes to the terminal too.
    const auto failed = run_in_console({"--silent", "--no-shortcuts", "--dest", folder}, true, options);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->exit_code, 2u);
    EXPECT_EQ(failed->text,
              "\n✗ установка не удалась: target exists and is not empty: " + folder + " (use --overwrite)\n");
}

// Ends the installers still running (none runs beside this test), and the
// stand-in for an unelevated first process.
void end_running_installers() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"tamrik-installer.exe") != 0 &&
            _wcsicmp(entry.szExeFile, L"unelevated_start.exe") != 0)
            continue;
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

// Ctrl+C in the terminal while the installation runs: the installation is
// carried to its end, never cut between two steps. Wine now and then hangs
// the program it delivers the event to, with or without a handler (seen in
// about one run of six); such a run is ended and tried again in a new folder.
TEST_F(TerminalOutputE2eTests, CtrlCDuringTheInstallationDoesNotCutItInTheMiddle) {
    InstallSandbox box;
    auto options = box.options();
    options.env["TAMRIK_LOG"] = std::nullopt;
    options.timeout_ms = 20000;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        const std::string folder = join_path(box.root(), "Вельмора " + std::to_string(attempt));
        const std::string log = folder + ".log";
        const auto screen = run_in_console({"--desktop", "--dest", folder, "--log", log}, true, options, true);
        ASSERT_TRUE(screen.has_value()) << "no console could be made";
        if (screen->hung) {
            std::printf("Wine hung the installer while delivering Ctrl+C (attempt %d); trying again\n", attempt);
            end_running_installers();
            clean_registry();
            continue;
        }
        EXPECT_EQ(screen->exit_code, 0u);
        EXPECT_TRUE(screen->text.ends_with("✓ установлено в: " + folder + "\n")) << screen->text;
        const auto logged = read_text_if_exists(log);
        ASSERT_TRUE(logged.has_value());
        EXPECT_NE(logged->find("Ctrl+C during the installation: it was carried to its end first"), std::string::npos)
            << "the Ctrl+C did not come while installing:\n" << *logged;
        // Compared whole, not printed: the program's bytes.
        EXPECT_TRUE(read_text_if_exists(join_path(folder, "VelmoraLauncher.exe")) == payload_entries().at("VelmoraLauncher.exe"))
            << "the launcher is missing or cut";
        EXPECT_TRUE(path_exists(join_path(box.desktop_folder(), "Вельмора.lnk")));
        EXPECT_TRUE(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY) == expected_uninstall_entry(folder))
            << "the uninstall entry is missing or not this folder's";
        return;
    }
    FAIL() << "every attempt hung";
}

// --system without administrator rights: the first process waits for the
// elevated copy in the terminal. Ctrl+C there while the copy installs ends
// neither: the copy carries its installation to its end, and the first
// process still ends with the copy's exit code, a failure's included. Wine's
// token always reads as elevated, so the first process is the installer's
// own run with the token and the elevation prompt stood in for
// (tests/unelevated_start); the copy is the real installer. Retried in a new
// folder when Wine hangs a program it delivers the event to (see above).
TEST_F(TerminalOutputE2eTests, CtrlCWhileWaitingForTheElevatedCopyKeepsItsExitCode) {
    struct Case {
        const char* name;
        bool desktop_shortcut_unwritable;  // the copy fails at its last step
        std::uint32_t exit_code;
        std::string result;  // the copy's last line in the terminal
    };
    const Case cases[] = {
        {"the copy installs", false, 0, "✓ установлено в: "},
        {"the copy fails", true, 2, "✗ установка не удалась: shortcut: "},
    };
    const std::string first_process = test::bin_dir() + "unelevated_start.exe";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSandbox box;
        auto options = box.options();
        options.env["TAMRIK_LOG"] = std::nullopt;
        options.timeout_ms = 20000;
        // The copy installs for all users: its desktop shortcut goes on the public desktop.
        const std::string shortcut = test::public_desktop_shortcut();
        if (c.desktop_shortcut_unwritable) {
            write_text(shortcut, "a shortcut nobody may replace");
            if (!test::set_immutable(shortcut, true)) GTEST_SKIP() << "no file can be made unwritable here";
        }
        bool done = false;
        for (int attempt = 1; attempt <= 4 && !done; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            const std::string folder = join_path(box.root(), "Вельмора " + std::to_string(attempt));
            const std::string log = folder + ".log";
            const auto screen = run_in_console({test::installer_exe(), "--system", "--desktop", "--dest", folder,
                                                "--log", log},
                                               true, options, true, first_process);
            ASSERT_TRUE(screen.has_value()) << "no console could be made";
            if (screen->hung) {
                std::printf("Wine hung a program while delivering Ctrl+C (attempt %d); trying again\n", attempt);
                end_running_installers();
                clean_registry();
                continue;
            }
            done = true;
            const auto logged = read_text_if_exists(log);
            ASSERT_TRUE(logged.has_value());
            EXPECT_NE(logged->find("(elevated copy)"), std::string::npos) << *logged;
            EXPECT_NE(logged->find("Ctrl+C during the installation: it was carried to its end first"),
                      std::string::npos)
                << "the Ctrl+C did not come while installing:\n" << *logged;
            EXPECT_NE(logged->find("Ctrl+C while the elevated copy ran: waited for its exit code"), std::string::npos)
                << *logged;
            EXPECT_EQ(screen->exit_code, c.exit_code) << *logged;
            EXPECT_NE(logged->find("the elevated copy ended with exit code " + std::to_string(c.exit_code)),
                      std::string::npos)
                << *logged;
            EXPECT_NE(screen->text.find("\n" + c.result), std::string::npos) << screen->text;
            if (c.exit_code == 0)
                EXPECT_TRUE(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY) == expected_uninstall_entry(folder))
                    << "the uninstall entry is missing or not this folder's";
            else
                EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), std::nullopt);
        }
        if (c.desktop_shortcut_unwritable) {
            test::set_immutable(shortcut, false);
            EXPECT_EQ(read_text_if_exists(shortcut), "a shortcut nobody may replace");
            DeleteFileW(to_wide(shortcut).c_str());
        }
        EXPECT_TRUE(done) << "every attempt hung";
    }
}

// Started from a shortcut or Explorer: no standard handles, no console to
// attach to. The help and an argument error show in a box, read here as a
// person reads it and closed with OK; the exit code is the usual one.
TEST_F(TerminalOutputE2eTests, WithoutAnyConsoleHelpAndArgumentErrorsShowInAMessageBox) {
    test::ensure_wine_desktop();
    test::ProcessOptions none;
    none.stdout_handle = false;
    none.stderr_handle = false;
    none.detached = true;
    none.timeout_ms = 60000;
    const std::string help_text = std::string(HELP_TEXT).substr(0, HELP_TEXT.size() - 1);
    const std::pair<std::vector<std::string>, std::pair<std::string, std::uint32_t>> cases[] = {
        {{"--help"}, {help_text, 0}},
        {{"--bogus"}, {"error: неизвестный флаг: --bogus\n\n" + help_text, 1}},
        {{"--log"}, {"error: --log требует путь\n\n" + help_text, 1}},
    };
    for (const auto& [args, expected] : cases) {
      // Detached, or given empty standard handles by its starter.
      for (const bool detached : {true, false}) {
        SCOPED_TRACE(args.front() + (detached ? " detached" : " empty handles"));
        none.detached = detached;
        test::ProcessResult result;
        std::thread installer([&] { result = test::run_process(test::installer_exe(), args, none); });
        const HWND box = test::wait_for_installer_message_box();
        EXPECT_NE(box, nullptr) << "no message box";
        if (box != nullptr) {
            EXPECT_EQ(test::message_of(box), expected.first);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        installer.join();
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, expected.second);
      }
    }
}

// Without handles and without a console, an installation's output is
// dropped (no box waits for anyone) and the exit code still tells.
TEST_F(TerminalOutputE2eTests, WithoutAnyConsoleAnInstallationStillEndsWithItsExitCode) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Occupied");
    write_text(join_path(folder, "notes.txt"), "mine");
    auto none = box.options();
    none.stdout_handle = false;
    none.stderr_handle = false;
    none.detached = true;
    const auto failed = test::run_process(test::installer_exe(), {"--dest", folder}, none);
    EXPECT_FALSE(failed.timed_out);
    EXPECT_EQ(failed.exit_code, 2u);
    const auto done = test::run_process(test::installer_exe(), {"--no-shortcuts", "--dest", join_path(box.root(), "New")}, none);
    EXPECT_FALSE(done.timed_out);
    EXPECT_EQ(done.exit_code, 0u);
}

}  // namespace
}  // namespace tamrik
