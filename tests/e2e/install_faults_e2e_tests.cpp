// Faults in the middle of a real console installation: the disk fills up, the
// installed launcher is running, the folder path is longer than the system
// allows. Each ends with its error, exit code 2 and the rollback, and every
// file that is not the installer's own stays as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "common/text.h"
#include "install_sandbox.h"
#include "payload_sandbox.h"
#include "process_runner.h"
#include "system/running_programs.h"
#include "unix_side.h"
#include "windowless_program.h"

namespace tamrik {
namespace {

using namespace install_test;
using namespace std::chrono_literals;

const std::string FAILED = "\n✗ установка не удалась: ";

TEST(InstallFaultsE2eTests, FullDiskFailsAndLeavesNothingBehind) {
    const InstallSandbox box;
    // A real file system of 256 KiB (the payload's programs need about 800),
    // seen through Wine's drive for the Linux root.
    const std::string mount_point = join_path(box.root(), "tiny");
    make_folders(mount_point);
    const auto unix_mount = test::unix_path(mount_point);
    if (!unix_mount ||
        !test::run_unix_program("/bin/mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", *unix_mount}))
        GTEST_SKIP() << "no small file system can be mounted here";
    write_text(join_path(mount_point, "someone's file.txt"), "keep me");
    const std::string folder = join_path(mount_point, "Tamrik Launcher");

    const auto result = box.run({"--silent", "--dest", folder, "--no-shortcuts"});
    const auto left = folder_names(mount_point);
    const auto kept = read_text_if_exists(join_path(mount_point, "someone's file.txt"));
    test::run_unix_program("/bin/umount", {*unix_mount});

    EXPECT_EQ(result.exit_code, 2u);
    EXPECT_TRUE(result.err.starts_with(FAILED + "io: ")) << result.err;
    EXPECT_NE(result.err.find("(os error 112)"), std::string::npos) << result.err;  // ERROR_DISK_FULL
    EXPECT_EQ(left, std::vector<std::string>{"someone's file.txt"});  // the new folder went again
    EXPECT_EQ(kept, "keep me");
}

// Windows refuses to replace a running program's file. The installation finds
// out before it changes anything and names the file (or, where the system's
// Restart Manager can tell, the program holding it): the earlier installation
// stays whole, byte for byte, with its user data. Once the program is closed,
// the same command installs.
TEST(InstallFaultsE2eTests, RunningLauncherIsNotReplacedAndTheInstallationStaysWhole) {
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no X display for the launcher";
    const InstallSandbox box;
    const std::string folder = join_path(box.root(), "Installed");
    ASSERT_EQ(box.run({"--silent", "--dest", folder, "--no-shortcuts"}).exit_code, 0u);
    write_text(join_path(folder, "game\\save.dat"), "a save");
    write_text(join_path(folder, "version.txt"), "1.0.4");
    const auto before = test::read_tree(folder);
    const auto entry_before = read_key(HKEY_CURRENT_USER, UNINSTALL_KEY);

    const std::string launcher_path = join_path(folder, "VelmoraLauncher.exe");
    auto launcher = std::make_unique<test::RunningProgram>(launcher_path);
    std::this_thread::sleep_for(2s);  // mapped and showing its window

    const std::vector<std::string> command = {"--silent", "--dest", folder, "--overwrite", "--no-shortcuts"};
    const auto result = box.run(command);
    const bool still_running = launcher->running();
    const DWORD launcher_id = launcher->id();
    launcher.reset();  // ended

    EXPECT_TRUE(still_running);
    EXPECT_EQ(result.exit_code, 2u) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    // The launcher is found by its file in the process list, wherever the
    // system has no Restart Manager to ask; one more line says what to do.
    const std::string holder = "VelmoraLauncher.exe (pid " + std::to_string(launcher_id) + ")";
    EXPECT_EQ(result.err, FAILED + "files in use by " + holder + ": " + launcher_path +
                              " (close them and try again)\n  файлы заняты: " + holder +
                              "; закройте или добавьте --close-apps\n");
    EXPECT_EQ(test::read_tree(folder), before);
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), entry_before);

    // Closed: the same command succeeds and keeps the user data.
    const auto again = box.run(command);
    EXPECT_EQ(again.exit_code, 0u) << again.err;
    EXPECT_EQ(read_text_if_exists(launcher_path), payload_entries()["VelmoraLauncher.exe"]);
    EXPECT_EQ(read_text_if_exists(join_path(folder, "game\\save.dat")), "a save");
    EXPECT_EQ(read_text_if_exists(join_path(folder, "version.txt")), "1.0.4");
}

// --close-apps: the running launcher is asked to close as at the end of a
// session, the installation goes on once it has, and it is started again from
// the new files. A program that does not close in time (one without any
// window, here a console program standing in for uninstall.exe) fails the
// run before anything changes, and it is not killed.
TEST(InstallFaultsE2eTests, CloseAppsClosesTheLauncherAndStartsItAgainAndLeavesAStubbornProgramRunning) {
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no X display for the launcher";
    const InstallSandbox box;
    const std::string folder = join_path(box.root(), "Installed");
    ASSERT_EQ(box.run({"--silent", "--dest", folder, "--no-shortcuts"}).exit_code, 0u);
    write_text(join_path(folder, "game\\save.dat"), "a save");
    const std::string launcher_path = join_path(folder, "VelmoraLauncher.exe");
    auto launcher = std::make_unique<test::RunningProgram>(launcher_path);
    std::this_thread::sleep_for(2s);  // mapped and showing its window

    const auto result = box.run({"--dest", folder, "--overwrite", "--no-shortcuts", "--close-apps"});
    const bool closed = !launcher->running();
    const DWORD first_launcher_id = launcher->id();
    launcher.reset();  // ended if it did not close
    std::vector<RunningProgram> again;
    for (int i = 0; i < 100 && again.empty(); ++i, std::this_thread::sleep_for(100ms))
        again = programs_started_from({launcher_path});
    for (const RunningProgram& program : again) {
        const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, program.process_id);
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }

    EXPECT_EQ(result.exit_code, 0u) << result.out << result.err;
    EXPECT_TRUE(closed) << "the launcher was not closed";
    EXPECT_NE(result.out.find("  • закрытие программ, занявших файлы (до 15 с)...\n"), std::string::npos) << result.out;
    ASSERT_EQ(again.size(), 1u) << "the closed launcher was not started again";
    EXPECT_NE(again.front().process_id, first_launcher_id);
    EXPECT_EQ(read_text_if_exists(launcher_path), payload_entries()["VelmoraLauncher.exe"]);
    EXPECT_EQ(read_text_if_exists(join_path(folder, "game\\save.dat")), "a save");

    // A program without windows in uninstall.exe's place: asked, waited for,
    // left running; nothing of the installation changes.
    const std::string stand_in = join_path(folder, "uninstall.exe");
    auto stubborn = test::WindowlessProgram::start_as(stand_in);
    ASSERT_TRUE(stubborn);
    const auto before = test::read_tree(folder);

    const auto refused = box.run({"--silent", "--dest", folder, "--overwrite", "--no-shortcuts", "--close-apps"});
    const bool left_running = stubborn->running();
    stubborn->end();

    EXPECT_EQ(refused.exit_code, 2u) << refused.err;
    EXPECT_TRUE(left_running) << "the program was killed";
    const std::string holder = "uninstall.exe (pid " + std::to_string(stubborn->id()) + ")";
    EXPECT_EQ(refused.err, FAILED + "files in use by " + holder + ": " + stand_in +
                               " (close them and try again)\n  не закрылись за 15 с: " + holder +
                               "; ничего не изменено\n");
    EXPECT_EQ(test::read_tree(folder), before);
}

TEST(InstallFaultsE2eTests, FolderPathLongerThanTheSystemAllows) {
    const InstallSandbox box;
    write_text(join_path(box.root(), "someone's file.txt"), "keep me");
    const std::vector<std::string> before = folder_names(box.root());
    struct Case {
        const char* name;
        std::string folder;
    };
    const Case cases[] = {
        {"a folder name of 300 characters", join_path(box.root(), std::string(300, 'n'))},
        {"a path of 40,000 characters", join_path(box.root(), [] {
             std::string path;
             for (int i = 0; i < 200; ++i) path += std::string(199, 'p') + "\\";
             return path;
         }())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = box.run({"--silent", "--dest", c.folder, "--no-shortcuts"});
        EXPECT_EQ(result.exit_code, 2u) << result.out;
        EXPECT_TRUE(result.err.starts_with(FAILED + "io: ")) << result.err;
        EXPECT_EQ(read_text_if_exists(join_path(box.root(), "someone's file.txt")), "keep me");
    }
}

}  // namespace
}  // namespace tamrik
