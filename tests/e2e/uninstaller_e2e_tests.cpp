// The payload's uninstaller run the way Windows runs it: the recorded
// QuietUninstallString, split and started, against an installation laid out
// as the installer leaves it.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/argument_quoting.h"
#include "common/text.h"
#include "payload_sandbox.h"
#include "redirected_shell_folders.h"
#include "shell_places.h"
#include "temp_folder.h"

namespace tamrik::test {
namespace {

const std::string USAGE = "использование: uninstall.exe [--uninstall [--silent]]\n";

class UninstallerE2eTests : public ::testing::Test {
protected:
    UninstallSandbox sandbox;
    const std::string folder = join_path(sandbox.root(), "Игры\\Вельмора");
    const std::string launcher = join_path(folder, "VelmoraLauncher.exe");
    const std::string uninstaller = join_path(folder, "uninstall.exe");

    std::string start_menu_shortcut(const char* name) const { return join_path(sandbox.start_menu_folder(), name); }

    void expect_installation_intact(HKEY root) const {
        EXPECT_TRUE(path_exists(launcher));
        EXPECT_TRUE(path_exists(uninstaller));
        EXPECT_TRUE(path_exists(start_menu_shortcut("Вельмора Лаунчер.lnk")));
        EXPECT_TRUE(path_exists(start_menu_shortcut("Удалить Вельмора.lnk")));
        EXPECT_TRUE(path_exists(sandbox.desktop_shortcut()));
        EXPECT_EQ(read_entry_string(root, "InstallLocation"), folder);
    }

    void expect_installation_removed(HKEY root) const {
        EXPECT_FALSE(path_exists(launcher));
        EXPECT_TRUE(eventually([&] { return !path_exists(uninstaller); })) << "uninstall.exe stays";
        EXPECT_FALSE(path_exists(start_menu_shortcut("Вельмора Лаунчер.lnk")));
        EXPECT_FALSE(path_exists(start_menu_shortcut("Удалить Вельмора.lnk")));
        EXPECT_FALSE(path_exists(sandbox.start_menu_folder()));
        EXPECT_FALSE(path_exists(sandbox.desktop_shortcut()));
        EXPECT_FALSE(entry_exists(root));
    }
};

TEST_F(UninstallerE2eTests, RemovesThePerUserInstallationAndItsEmptiedFolder) {
    sandbox.install(folder, HKEY_CURRENT_USER);

    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    expect_installation_removed(HKEY_CURRENT_USER);
    // The empty game and screenshots folders the installer made go too.
    EXPECT_TRUE(eventually([&] { return !path_exists(folder); })) << "left: " << testing::PrintToString(folder_names(folder));
    EXPECT_TRUE(path_exists(sandbox.root()));
}

TEST_F(UninstallerE2eTests, KeepsUserDataInEveryPreservedNameAndTheFolderForIt) {
    sandbox.install(folder, HKEY_CURRENT_USER);
    // Every preserved name, in any ASCII case; the installer made game and
    // screenshots, so theirs is lower case.
    const std::pair<std::string, std::string> user_data[] = {
        {"game\\world\\save.dat", "сохранение"}, {"screenshots\\shot.png", "снимок"},
        {"DOWNLOADS\\patch.bin", "обновление"},   {"Logs\\launcher.log", "журнал"},
        {"Backup\\settings.bak", "копия"},         {"Version.TXT", "1.0.4"},
    };
    for (const auto& [file, content] : user_data) write_text(join_path(folder, file), content);

    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    expect_installation_removed(HKEY_CURRENT_USER);
    for (const auto& [file, content] : user_data) EXPECT_EQ(read_text(join_path(folder, file)), content) << file;
    // The folder stays, holding the user data and nothing else.
    EXPECT_EQ(names_left_in(folder),
              (std::vector<std::string>{"Backup", "DOWNLOADS", "Logs", "Version.TXT", "game", "screenshots"}));
}

TEST_F(UninstallerE2eTests, LeavesWhatItDidNotInstall) {
    sandbox.install(folder, HKEY_CURRENT_USER);
    write_text(join_path(folder, "заметки.txt"), "свои файлы");
    make_folders(join_path(folder, "mods"));
    write_text(join_path(sandbox.start_menu_folder(), "Сайт.url"), "[InternetShortcut]\r\n");
    // Shortcuts of the same names that lead to another installation.
    const std::string elsewhere = join_path(sandbox.root(), "Другая\\VelmoraLauncher.exe");
    write_shortcut(sandbox.desktop_shortcut(), elsewhere);
    write_shortcut(start_menu_shortcut("Вельмора Лаунчер.lnk"), elsewhere);

    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_TRUE(eventually([&] { return !path_exists(uninstaller); }));
    EXPECT_FALSE(path_exists(launcher));
    EXPECT_FALSE(entry_exists(HKEY_CURRENT_USER));
    EXPECT_EQ(names_left_in(folder), (std::vector<std::string>{"mods", "заметки.txt"}));
    EXPECT_EQ(folder_names(sandbox.start_menu_folder()), (std::vector<std::string>{"Вельмора Лаунчер.lnk", "Сайт.url"}));
    EXPECT_TRUE(path_exists(sandbox.desktop_shortcut()));
}

TEST_F(UninstallerE2eTests, RemovesTheAllUsersInstallationOnly) {
    const std::string all_users = join_path(sandbox.root(), "Program Files\\Вельмора");
    sandbox.install(all_users, HKEY_LOCAL_MACHINE);
    // The administrator's own Start menu as the shell names it, away from the
    // sandbox's environment: the elevated removal looks there, never there.
    const TempFolder own_programs;
    const RedirectedShellFolders shell({{"Programs", own_programs.path()}});
    // An earlier version put an all-users installation's shortcuts into the
    // installing administrator's own Start menu: they go too. One into
    // another folder stays.
    write_shortcut(join_path(own_shell_start_menu_folder(), "Вельмора Лаунчер.lnk"),
                   join_path(all_users, "VelmoraLauncher.exe"));
    write_shortcut(join_path(own_shell_start_menu_folder(), "Удалить Вельмора.lnk"), join_path(folder, "uninstall.exe"));
    // A per-user entry of another folder is not this installation's.
    write_uninstall_entry(HKEY_CURRENT_USER, folder);

    const auto r = sandbox.run_quiet_uninstall(HKEY_LOCAL_MACHINE);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(entry_exists(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(read_entry_string(HKEY_CURRENT_USER, "InstallLocation"), folder);
    EXPECT_FALSE(path_exists(join_path(all_users, "VelmoraLauncher.exe")));
    EXPECT_FALSE(path_exists(sandbox.desktop_shortcut()));
    EXPECT_FALSE(path_exists(sandbox.start_menu_folder()));
    EXPECT_FALSE(path_exists(common_start_menu_folder()));
    EXPECT_FALSE(path_exists(public_desktop_shortcut()));
    EXPECT_EQ(folder_names(own_shell_start_menu_folder()), std::vector<std::string>{"Удалить Вельмора.lnk"});
    EXPECT_TRUE(eventually([&] { return !path_exists(all_users); }));
}

TEST_F(UninstallerE2eTests, FindsTheRecordedFolderWhateverItsSpelling) {
    sandbox.install(folder, HKEY_CURRENT_USER);
    // Other letter case (Cyrillic included), forward slashes, a detour and a
    // trailing separator: still this folder.
    std::wstring recorded = to_wide(join_path(folder, "game\\..\\"));
    CharUpperBuffW(recorded.data(), static_cast<DWORD>(recorded.size()));
    for (auto& c : recorded)
        if (c == L'\\') c = L'/';
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, to_wide(UNINSTALL_KEY).c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(recorded.c_str()),
                   static_cast<DWORD>((recorded.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);

    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    expect_installation_removed(HKEY_CURRENT_USER);
    EXPECT_TRUE(eventually([&] { return !path_exists(folder); }));
}

TEST_F(UninstallerE2eTests, RefusesWhileTheLauncherRunsAndLeavesTheInstallationWorking) {
    sandbox.install(folder, HKEY_CURRENT_USER);
    {
        RunningProgram running(launcher);
        ASSERT_NE(running.wait_for_window(), nullptr) << "the launcher shows no window";

        const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

        EXPECT_EQ(r.exit_code, 2u);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "error: Вельмора Лаунчер запущен: закройте его и повторите удаление\n");
        EXPECT_TRUE(running.running());
        expect_installation_intact(HKEY_CURRENT_USER);
        EXPECT_TRUE(path_exists(join_path(folder, "game")));
    }
    // Closed, the launcher no longer stands in the way.
    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    expect_installation_removed(HKEY_CURRENT_USER);
}

// Started from its Start-menu shortcut (no arguments) or by Windows with
// "--uninstall", the uninstaller asks first, in Russian.
TEST_F(UninstallerE2eTests, AsksFirstAndChangesNothingWhenTheAnswerIsNo) {
    sandbox.install(folder, HKEY_CURRENT_USER);
    const ScopedEnvironment environment(sandbox.options().env);
    const std::string question = "Удалить Вельмора Лаунчер из папки\n" + folder +
                                 "?\n\nИгра, скриншоты, загрузки, журналы и резервные копии останутся на месте.";
    {
        RunningProgram asking(uninstaller, {"--uninstall"});
        const HWND box = asking.wait_for_window();
        ASSERT_NE(box, nullptr) << "no question";
        EXPECT_EQ(window_text(box), "Вельмора Лаунчер");
        EXPECT_EQ(message_of(box), question);
        PostMessageW(box, WM_COMMAND, IDNO, 0);
        EXPECT_EQ(asking.wait_for_exit(20000), 3u);
    }
    expect_installation_intact(HKEY_CURRENT_USER);

    write_text(join_path(folder, "logs\\launcher.log"), "журнал");
    RunningProgram asking(uninstaller);
    const HWND box = asking.wait_for_window();
    ASSERT_NE(box, nullptr) << "no question";
    EXPECT_EQ(message_of(box), question);
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    // Done: it says so, and where the user's data stayed.
    const HWND done = asking.wait_for_window(box);
    ASSERT_NE(done, nullptr) << "no closing message";
    EXPECT_EQ(message_of(done), "Вельмора Лаунчер удалён.\n\nВаши данные остались в папке\n" + folder);
    PostMessageW(done, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(asking.wait_for_exit(20000), 0u);
    expect_installation_removed(HKEY_CURRENT_USER);
    EXPECT_EQ(read_text(join_path(folder, "logs\\launcher.log")), "журнал");
}

TEST_F(UninstallerE2eTests, RefusesAFolderNoEntryRecords) {
    sandbox.install(folder, HKEY_CURRENT_USER);
    // A later installation elsewhere took over the entry.
    write_uninstall_entry(HKEY_CURRENT_USER, join_path(sandbox.root(), "Другая"));

    const auto r = run_process(uninstaller, {"--uninstall", "--silent"}, sandbox.options());

    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(r.err, "error: установка не найдена: ни одна запись об удалении не указывает на папку " + folder + "\n");
    EXPECT_TRUE(path_exists(launcher));
    EXPECT_TRUE(path_exists(uninstaller));
    EXPECT_TRUE(path_exists(start_menu_shortcut("Вельмора Лаунчер.lnk")));
    EXPECT_TRUE(path_exists(sandbox.desktop_shortcut()));
    EXPECT_TRUE(entry_exists(HKEY_CURRENT_USER));
}

TEST_F(UninstallerE2eTests, RejectsOtherArgumentsAndChangesNothing) {
    sandbox.install(folder, HKEY_CURRENT_USER);
    // The full table of forms is the parser's unit test; here: nothing is removed.
    const std::vector<std::string> cases[] = {
        {"--silent"},
        {"--uninstall", "--bogus"},
        {""},
        // The hand-over to the temporary copy needs a live uninstaller process.
        {"--finish-removal", "4", "8", launcher},
    };
    for (const auto& args : cases) {
        const auto r = run_process(uninstaller, args, sandbox.options());
        EXPECT_EQ(r.exit_code, 1u) << join_quoted(args);
        EXPECT_EQ(r.out, "");
        // A well-formed hand-over with a handle that is no uninstaller process is refused without a word.
        const bool hand_over = args.front() == "--finish-removal" && args[1] != "0";
        EXPECT_EQ(r.err, hand_over ? "" : "error: неверные аргументы: " + join_quoted(args) + "\n" + USAGE);
    }
    expect_installation_intact(HKEY_CURRENT_USER);
    EXPECT_TRUE(path_exists(join_path(folder, "game")));
}

}  // namespace
}  // namespace tamrik::test
