// Installations through the wizard's window with real input: the installer
// runs with the sandbox's folders in its environment while the driver
// (tests/gui/wizard_install_driver.py) clicks and types through it, the
// system's folder dialog included, under the X server of the run; afterwards the test checks what Windows sees: files,
// the uninstall entry, the remembered folder, the shortcuts, and the launcher
// process the Finish button started.
#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <filesystem>
#include <thread>

#include "cli/app.h"
#include "command_line_splitter.h"
#include "common/text.h"
#include "install_sandbox.h"
#include "setup/registered_installation.h"
#include "payload_sandbox.h"
#include "shell_places.h"
#include "wizard_run.h"
#include "std_path.h"
#include "unix_side.h"

namespace tamrik {
namespace {

using namespace install_test;

// The Unix side of the run: the X display and the driver, or why the test cannot run.
std::optional<std::string> unusable_reason() {
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) return "no X display";
    if (!test::unix_path("C:\\")) return "not running under Wine";
    return std::nullopt;
}

std::string screens_folder() {
    const std::string folder = test::bin_dir() + "..\\gui-screens";
    make_folders(folder);
    return *test::unix_path(folder);
}

test::UnixRun run_driver(const std::string& scenario, const std::string& folder = {}) {
    return test::run_unix("/usr/bin/python3",
                          {TAMRIK_GUI_INSTALL_DRIVER, "--scenario", scenario, "--screens", screens_folder(),
                           "--folder", folder},
                          std::chrono::seconds(180));
}

// What Windows knows of a running launcher.
struct LauncherProcess {
    DWORD id = 0;
    DWORD parent_id = 0;
    std::wstring image;
    std::wstring current_directory;
    std::wstring command_line;
};

std::optional<std::wstring> read_remote_string(HANDLE process, std::uintptr_t address) {
    struct {
        USHORT length;
        USHORT maximum_length;
        ULONG padding;
        ULONG64 buffer;
    } text{};
    if (!ReadProcessMemory(process, reinterpret_cast<LPCVOID>(address), &text, sizeof text, nullptr))
        return std::nullopt;
    std::wstring value(text.length / sizeof(wchar_t), L'\0');
    if (!ReadProcessMemory(process, reinterpret_cast<LPCVOID>(text.buffer), value.data(),
                           text.length, nullptr))
        return std::nullopt;
    return value;
}

// The current directory and command line from the process parameters block
// (64-bit layout: the block's address at PEB+0x20, CurrentDirectory.DosPath
// at +0x38, CommandLine at +0x70).
void read_process_parameters(HANDLE process, LauncherProcess& into) {
    using QueryFn = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (query == nullptr || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return;
    std::uintptr_t parameters = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + 0x20,
                           &parameters, sizeof parameters, nullptr))
        return;
    into.current_directory = read_remote_string(process, parameters + 0x38).value_or(L"");
    into.command_line = read_remote_string(process, parameters + 0x70).value_or(L"");
}

std::vector<LauncherProcess> running_launchers() {
    std::vector<LauncherProcess> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"VelmoraLauncher.exe") != 0) continue;
        LauncherProcess launcher{entry.th32ProcessID, entry.th32ParentProcessID, {}, {}, {}};
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                                     entry.th32ProcessID);
        if (process != nullptr) {
            wchar_t image[MAX_PATH * 4];
            DWORD size = static_cast<DWORD>(std::size(image));
            if (QueryFullProcessImageNameW(process, 0, image, &size)) launcher.image.assign(image, size);
            read_process_parameters(process, launcher);
            CloseHandle(process);
        }
        found.push_back(launcher);
    }
    CloseHandle(snapshot);
    return found;
}

std::optional<LauncherProcess> launcher_from(const std::string& folder, std::chrono::seconds wait) {
    const std::wstring image = to_wide(join_path(folder, "VelmoraLauncher.exe"));
    const auto give_up = std::chrono::steady_clock::now() + wait;
    std::optional<LauncherProcess> seen;
    do {
        for (const auto& launcher : running_launchers()) {
            if (_wcsicmp(launcher.image.c_str(), image.c_str()) != 0) continue;
            // A process just made may not have its parameters in place yet.
            if (!launcher.command_line.empty()) return launcher;
            seen = launcher;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < give_up);
    return seen;
}

// Ends a launcher this test made the wizard start.
void end_process(DWORD id) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return;
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
}

// The installation for all users as the wizard started with --system makes
// it: the machine's entry and the shortcuts of every account, desktop
// included; nothing in the account's own places, and no remembered folder.
void expect_all_users_installation(const InstallSandbox& box, const std::string& folder) {
    EXPECT_EQ(folder_names(folder),
              (std::vector<std::string>{"VelmoraLauncher.exe", "game", "screenshots", "uninstall.exe",
                                        "velmora-install.record"}));
    EXPECT_EQ(read_text_if_exists(join_path(folder, "VelmoraLauncher.exe")), payload_entries()["VelmoraLauncher.exe"]);
    EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), expected_uninstall_entry(folder));
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
    const std::string menu = test::common_start_menu_folder();
    EXPECT_EQ(folder_names(menu), (std::vector<std::string>{"Вельмора Лаунчер.lnk", "Удалить Вельмора.lnk"}));
    EXPECT_EQ(read_shortcut(join_path(menu, "Вельмора Лаунчер.lnk")),
              expected_shortcut(join_path(folder, "VelmoraLauncher.exe")));
    EXPECT_EQ(read_shortcut(join_path(menu, "Удалить Вельмора.lnk")),
              expected_shortcut(join_path(folder, "uninstall.exe")));
    EXPECT_EQ(read_shortcut(test::public_desktop_shortcut()),
              expected_shortcut(join_path(folder, "VelmoraLauncher.exe")));
    EXPECT_FALSE(path_exists(box.start_menu_folder()));
    EXPECT_EQ(folder_names(box.desktop_folder()), std::vector<std::string>{});
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, VENDOR_KEY), std::nullopt);
}

class WizardInstallE2eTests : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto reason = unusable_reason()) GTEST_SKIP() << *reason;
    }
};

TEST_F(WizardInstallE2eTests, TypedFolderInstallsAndFinishStartsTheLauncherThenTheNextRunRemembersIt) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Typed\\Tamrik Launcher");

    std::optional<LauncherProcess> launcher;
    {
        WizardProcess wizard(box);
        // Spaces around the typed folder are not part of the folder used or remembered.
        const auto driven = run_driver("install", "  " + folder + " ");
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        launcher = launcher_from(folder, std::chrono::seconds(20));
        if (launcher) end_process(launcher->id);
        const auto& result = wizard.wait();
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 0u);
    }
    expect_installation(box, folder);
    expect_remembered(folder);

    ASSERT_TRUE(launcher.has_value()) << "no launcher process started from " << folder;
    EXPECT_EQ(launcher->current_directory, to_wide(folder) + L"\\");
    EXPECT_EQ(launcher->command_line, L"\"" + to_wide(join_path(folder, "VelmoraLauncher.exe")) + L"\"");

    // The next run starts with the remembered folder in the field: installing
    // without touching it puts the product there again.
    test::remove_tree(folder);
    ASSERT_FALSE(path_exists(folder));
    std::optional<LauncherProcess> unexpected;
    {
        WizardProcess wizard(box);
        const auto driven = run_driver("remembered");
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        unexpected = launcher_from(folder, std::chrono::seconds(3));
        if (unexpected) end_process(unexpected->id);
        const auto& result = wizard.wait();
        EXPECT_EQ(result.exit_code, 0u);
    }
    EXPECT_EQ(folder_names(folder),
              (std::vector<std::string>{"VelmoraLauncher.exe", "game", "screenshots", "uninstall.exe",
                                        "velmora-install.record"}));
    expect_remembered(folder);
    // The launch box was cleared: "Готово" started nothing.
    EXPECT_FALSE(unexpected.has_value()) << "a launcher started with the launch box cleared";
}

TEST_F(WizardInstallE2eTests, FolderPickedInTheDialogGetsTheInstallFolderNameAppended) {
    InstallSandbox box;
    const std::string picked = join_path(box.root(), "Picked");
    make_folders(picked);
    const std::string folder = join_path(picked, "Tamrik Launcher");
    std::optional<LauncherProcess> unexpected;
    {
        WizardProcess wizard(box);
        const auto driven = run_driver("browse", picked);
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        unexpected = launcher_from(folder, std::chrono::seconds(3));
        if (unexpected) end_process(unexpected->id);
        const auto& result = wizard.wait();
        EXPECT_EQ(result.exit_code, 0u);
    }
    expect_installation(box, folder);
    expect_remembered(folder);
    EXPECT_FALSE(unexpected.has_value()) << "a launcher started with the launch box cleared";
}

// A file stands where the folder must be: the Failed page, then either back
// to Options and cancelled (nothing was installed: 4) or closed on the Failed
// page (2). Nothing is left either way.
TEST_F(WizardInstallE2eTests, FailedInstallationExitsWithTwoOnTheFailedPageAndFourWhenCancelledAfter) {
    const std::pair<const char*, std::uint32_t> cases[] = {{"failing", 4u}, {"failing-closed", 2u}};
    for (const auto& [scenario, exit_code] : cases) {
        SCOPED_TRACE(scenario);
        InstallSandbox box;
        const std::string blocked = join_path(box.root(), "Blocked");
        write_text(blocked, "not a folder");
        {
            WizardProcess wizard(box);
            const auto driven = run_driver(scenario, blocked);
            EXPECT_EQ(driven.exit_code, 0) << driven.output;
            const auto& result = wizard.wait();
            EXPECT_FALSE(result.timed_out);
            EXPECT_EQ(result.exit_code, exit_code);
        }
        EXPECT_EQ(read_text_if_exists(blocked), "not a folder");
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
        EXPECT_FALSE(path_exists(box.start_menu_folder()));
        // The folder is remembered when the installation starts, whatever its outcome.
        expect_remembered(blocked);
    }
}

// Another installation registered elsewhere and someone else's file in the
// folder the field starts with: both questions come, by the keyboard alone,
// and the installation that follows two "Да" keeps that file and moves the
// entry and the shortcuts, while the first folder keeps its installation.
TEST_F(WizardInstallE2eTests, BothQuestionsAreAnsweredByKeyboardAndYesInstallsBesideTheFileThere) {
    InstallSandbox box;
    const std::string first = join_path(box.root(), "First");
    ASSERT_EQ(box.run({"--silent", "--dest", first}).exit_code, 0u);
    const std::string second = join_path(box.root(), "Second");
    write_text(join_path(second, "notes.txt"), "заметки игрока");
    remember_folder(second);
    const std::string log = join_path(box.root(), "wizard.log");

    std::optional<LauncherProcess> launcher;
    {
        auto options = box.options();
        options.env["TAMRIK_LOG"] = "debug";  // the font atlas's builds go into the log too
        WizardProcess wizard(test::installer_exe(), {"--log", log}, options);
        const auto driven = run_driver("questions");
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        launcher = launcher_from(second, std::chrono::seconds(20));
        if (launcher) end_process(launcher->id);
        const auto& result = wizard.wait();
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 0u);
    }
    EXPECT_EQ(folder_names(second),
              (std::vector<std::string>{"VelmoraLauncher.exe", "game", "notes.txt", "screenshots", "uninstall.exe",
                                        "velmora-install.record"}));
    EXPECT_EQ(read_text_if_exists(join_path(second, "notes.txt")), "заметки игрока");
    EXPECT_EQ(read_text_if_exists(join_path(second, "VelmoraLauncher.exe")), payload_entries()["VelmoraLauncher.exe"]);
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(second));
    EXPECT_EQ(read_shortcut(join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk")),
              expected_shortcut(join_path(second, "VelmoraLauncher.exe")));
    EXPECT_EQ(folder_names(first),
              (std::vector<std::string>{"VelmoraLauncher.exe", "game", "screenshots", "uninstall.exe",
                                        "velmora-install.record"}));

    // The log holds each question with its answer, in the order given.
    std::vector<std::string> answers;
    std::istringstream lines(read_text_if_exists(log).value_or(""));
    const std::string asked = "wizard question: ", answered = " — answer: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r')) line.pop_back();
        const auto question = line.find(asked);
        const auto answer = line.rfind(answered);
        if (question == std::string::npos || answer == std::string::npos) continue;
        const auto title_end = line.find('?', question) + 1;
        answers.push_back(line.substr(question + asked.size(), title_end - question - asked.size()) + " " +
                          line.substr(answer + answered.size()));
    }
    const std::string second_folder = "Установить во вторую папку?", non_empty = "Установить в непустую папку?";
    EXPECT_EQ(answers, (std::vector<std::string>{second_folder + " Нет", second_folder + " Нет", second_folder + " Да",
                                                 non_empty + " Нет", second_folder + " Да", non_empty + " Да"}));

    // The status line's letters go into the font atlas with the Installing
    // page's first frame (which may come after the worker's first step): at
    // most that one build while the installation runs, not one per step.
    std::istringstream again(read_text_if_exists(log).value_or(""));
    int phase = 0;  // 0 before the installation, 1 during it, 2 after
    std::vector<std::string> builds_during;
    for (std::string line; std::getline(again, line);) {
        if (line.find("step: verifying the payload") != std::string::npos) phase = 1;
        if (phase == 1 && line.find("font atlas:") != std::string::npos) builds_during.push_back(line);
        if (line.find("step: done") != std::string::npos) phase = 2;
    }
    EXPECT_EQ(phase, 2) << "the installation's steps are not in the log";
    EXPECT_LE(builds_during.size(), 1u) << ::testing::PrintToString(builds_during);
}

// Without a remembered folder the wizard starts with the folder of the
// installation Windows lists for the user, so that "Установить" upgrades it
// where it is.
TEST_F(WizardInstallE2eTests, WithoutARememberedFolderTheRegisteredInstallationsFolderIsOffered) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Console Installed\\Velmora");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    ASSERT_EQ(read_key(HKEY_CURRENT_USER, VENDOR_KEY), std::nullopt);
    write_text(join_path(folder, "game\\save.dat"), "сохранение");
    {
        WizardProcess wizard(box);
        const auto driven = run_driver("remembered");
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        const auto& result = wizard.wait();
        EXPECT_EQ(result.exit_code, 0u);
    }
    expect_installation(box, folder);
    expect_remembered(folder);
    EXPECT_FALSE(path_exists(PER_USER_DEFAULT));
    // Going on over an installation is an update in place: the data stays.
    EXPECT_EQ(read_text_if_exists(join_path(folder, "game\\save.dat")), "сохранение");
}

// The registered folder swapped for a link to a look-alike (a record and an
// uninstall.exe of someone else's): it is no installation, and "Удалить"
// starts nothing from it.
TEST(RegisteredInstallationE2eTests, AFolderSwappedForALinkIsNoInstallationAndNothingIsStartedFromIt) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Swapped");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    const auto installed = installed_product(false);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->folder, folder);

    const std::string decoy = join_path(box.root(), "Decoy");
    make_folders(decoy);
    write_text(join_path(decoy, "velmora-install.record"), *read_text_if_exists(join_path(folder, "velmora-install.record")));
    write_text(join_path(decoy, "uninstall.exe"), "someone else's program");
    ASSERT_TRUE(MoveFileW(to_wide(folder).c_str(), to_wide(folder + ".real").c_str()));
    if (!test::make_unix_symlink(decoy, folder)) GTEST_SKIP() << "symbolic links cannot be made here";

    EXPECT_EQ(installed_product(false), std::nullopt);
    const auto started = start_installed_uninstaller(*installed, false);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "Установка больше не найдена в списке программ: ничего не удалено.");
    EXPECT_EQ(read_text_if_exists(join_path(decoy, "uninstall.exe")), "someone else's program");
}

// The uninstaller's question box, once it shows (within 30 s), or nullptr.
HWND wait_for_uninstaller_question(HWND after = nullptr) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        HWND box = nullptr;
        while ((box = FindWindowExW(nullptr, box, L"#32770", L"Вельмора Лаунчер")) != nullptr) {
            if (box != after && IsWindowVisible(box)) return box;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < give_up);
    return nullptr;
}

// Setup run again over its installation: Welcome offers "Удалить", which
// hands the run to the installation's own uninstaller (its question, its
// messages) and ends with its exit code: 3 when the answer is "Нет", with
// everything in place; 0 when it removed the installation, the data kept.
TEST_F(WizardInstallE2eTests, RemoveOnWelcomeRunsTheUninstallerAndSetupEndsWithItsExitCode) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Installed Once\\Velmora");
    ASSERT_EQ(box.run({"--silent", "--dest", folder}).exit_code, 0u);
    write_text(join_path(folder, "game\\save.dat"), "сохранение");
    const std::string question = "Удалить Вельмора Лаунчер из папки\n" + folder +
                                 "?\n\nИгра, скриншоты, загрузки, журналы и резервные копии останутся на месте.";
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Да" : "Нет");
        WizardProcess wizard(box);
        const auto driven = run_driver("remove");
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        const HWND asking = wait_for_uninstaller_question();
        ASSERT_NE(asking, nullptr) << "no question from the uninstaller";
        EXPECT_EQ(test::message_of(asking), question);
        PostMessageW(asking, WM_COMMAND, yes ? IDYES : IDNO, 0);
        if (yes) {
            const HWND done = wait_for_uninstaller_question(asking);
            ASSERT_NE(done, nullptr) << "no closing message";
            EXPECT_EQ(test::message_of(done), "Вельмора Лаунчер удалён.\n\nВаши данные остались в папке\n" + folder);
            PostMessageW(done, WM_COMMAND, IDOK, 0);
        }
        const auto& result = wizard.wait();
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, yes ? 0u : 3u);
        if (!yes) {
            EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(folder));
            EXPECT_EQ(folder_names(box.start_menu_folder()),
                      (std::vector<std::string>{"Вельмора Лаунчер.lnk", "Удалить Вельмора.lnk"}));
            EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
        }
    }
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
    EXPECT_FALSE(path_exists(box.start_menu_folder()));
    EXPECT_FALSE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
    EXPECT_EQ(read_text_if_exists(join_path(folder, "game\\save.dat")), "сохранение");
}

// "--system" without administrator rights: the elevated copy (started through
// the elevation seam, here a plain process) runs the wizard, which installs
// for all users; its "Готово" leaves the launcher to the first process, which
// starts the machine's installation with its own rights in the installed
// folder and ends with 0.
TEST_F(WizardInstallE2eTests, TheElevatedCopysLauncherIsStartedByTheWaitingFirstProcess) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Handed Over\\Tamrik Launcher");
    std::optional<std::uint32_t> copy_code;
    test::UnixRun driven;
    AppHooks hooks;
    hooks.is_elevated = [] { return false; };
    hooks.start_elevated = [&](const ElevatedStartRequest& request) {
        auto args = test::split_command_line("copy.exe " + to_utf8(request.parameters));
        args.erase(args.begin());
        test::ProcessOptions options = box.options();
        options.timeout_ms = 180000;
        options.stdout_handle = false;
        options.stderr_handle = false;
        WizardProcess copy(test::installer_exe(), args, options);
        driven = run_driver("install", folder);
        copy_code = copy.wait().exit_code;
        return std::expected<std::uint32_t, ElevationError>(*copy_code);
    };
    const int code = run_app({"--system"}, hooks);
    const auto launcher = launcher_from(folder, std::chrono::seconds(20));
    if (launcher) end_process(launcher->id);

    EXPECT_EQ(driven.exit_code, 0) << driven.output;
    EXPECT_EQ(copy_code, LAUNCH_HANDOVER_EXIT_CODE);
    EXPECT_EQ(code, 0);
    expect_all_users_installation(box, folder);
    ASSERT_TRUE(launcher.has_value()) << "no launcher process started from " << folder;
    EXPECT_EQ(launcher->parent_id, GetCurrentProcessId()) << "started by the copy, not by the first process";
    EXPECT_EQ(launcher->current_directory, to_wide(folder) + L"\\");
    EXPECT_EQ(launcher->command_line, L"\"" + to_wide(join_path(folder, "VelmoraLauncher.exe")) + L"\"");
}

// The wizard started with --system (here already elevated, as Wine always
// is), walked with the keyboard alone, installs for every account into the
// machine's folder as the shell names it, whatever the environment says; its
// uninstaller takes all of it away again.
// Where no OpenGL context can be had every frame is drawn in software; the
// wizard works the same.
TEST_F(WizardInstallE2eTests, DrawnInSoftwareTheKeyboardInstallsIntoTheDefaultFolder) {
    InstallSandbox box;
    {
        WizardProcess wizard(box, {}, {{"TAMRIK_WIZARD_GL", "none"}});
        const auto driven = run_driver("keyboard");
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        const auto& result = wizard.wait();
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 0u);
    }
    if (const auto launcher = launcher_from(PER_USER_DEFAULT, std::chrono::seconds(3))) end_process(launcher->id);
    expect_installation(box, PER_USER_DEFAULT);
    expect_remembered(PER_USER_DEFAULT);
}

TEST_F(WizardInstallE2eTests, ForAllUsersTheKeyboardInstallsForEveryAccountAndItsUninstallerRemovesIt) {
    InstallSandbox box;
    const std::string folder = test::all_users_default_folder();
    {
        WizardProcess wizard(box, {"--system"});
        const auto driven = run_driver("keyboard");
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        // Started elevated, the wizard starts the launcher itself.
        const auto launcher = launcher_from(folder, std::chrono::seconds(20));
        if (launcher) end_process(launcher->id);
        EXPECT_TRUE(launcher.has_value()) << "no launcher started from " << folder;
        const auto& result = wizard.wait();
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 0u);
    }
    expect_all_users_installation(box, folder);
    EXPECT_FALSE(path_exists(box.program_files()));

    const auto entry = read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
    ASSERT_TRUE(entry);
    const RegData& quiet = entry->at(L"QuietUninstallString");
    auto args = test::split_command_line(
        to_utf8(std::wstring(reinterpret_cast<const wchar_t*>(quiet.bytes.data()), quiet.bytes.size() / 2 - 1)));
    ASSERT_FALSE(args.empty());
    const std::string uninstaller = args.front();
    args.erase(args.begin());
    const auto removed = test::run_process(uninstaller, args, box.options());
    EXPECT_EQ(removed.exit_code, 0u) << removed.err;
    EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), std::nullopt);
    EXPECT_FALSE(path_exists(test::common_start_menu_folder()));
    EXPECT_FALSE(path_exists(test::public_desktop_shortcut()));
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (path_exists(join_path(folder, "VelmoraLauncher.exe")) && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
}

}  // namespace
}  // namespace tamrik
