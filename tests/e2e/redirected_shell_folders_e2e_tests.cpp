// A per-user installation where the shell's desktop and Start menu are not
// the environment's (a desktop kept in a synced folder, a redirected
// profile): the shortcuts go where the shell says, and both the installer
// and the uninstaller clear the product's names from where earlier versions
// wrote them, the environment's folders, leaving every other file.
#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "common/text.h"
#include "install_sandbox.h"
#include "payload_sandbox.h"
#include "redirected_shell_folders.h"

namespace tamrik::test {
namespace {

const std::vector<std::string> START_MENU_NAMES = {"Вельмора Лаунчер.lnk", "Удалить Вельмора.lnk"};
const std::vector<std::string> LEGACY_NAMES = {"Tamrik Launcher.lnk", "Удалить Tamrik Launcher.lnk"};
const std::string FOREIGN = "Сайт.url";

class RedirectedShellFoldersE2eTests : public ::testing::Test {
protected:
    UninstallSandbox sandbox;
    const std::string folder = join_path(sandbox.root(), "Игры\\Вельмора");
    const std::string launcher = join_path(folder, "VelmoraLauncher.exe");
    // Another folder than USERPROFILE\Desktop and APPDATA\...\Programs.
    const std::string cloud = join_path(sandbox.root(), "Облако");
    const std::string shell_desktop = join_path(cloud, "Рабочий стол");
    const std::string shell_programs = join_path(cloud, "Программы");
    const RedirectedShellFolders shell{{{"Desktop", shell_desktop}, {"Programs", shell_programs}}};

    RedirectedShellFoldersE2eTests() { make_folders(shell_desktop); }

    std::string shell_start_menu() const { return join_path(shell_programs, "Вельмора"); }

    struct Place {
        const char* what;
        std::string folder;
        std::vector<std::string> product_names;
        bool written;  // the installer writes the product's shortcuts here
    };
    std::vector<Place> places() const {
        return {{"the shell's Start menu", shell_start_menu(), START_MENU_NAMES, true},
                {"the shell's desktop", shell_desktop, {"Вельмора.lnk"}, true},
                {"the environment's Start menu", sandbox.start_menu_folder(), START_MENU_NAMES, false},
                {"the environment's desktop", sandbox.desktop_folder(), {"Вельмора.lnk"}, false}};
    }

    void install(const std::string& into) const {
        const auto r = sandbox.run_installer({"--silent", "--desktop", "--dest", into});
        ASSERT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
};

TEST_F(RedirectedShellFoldersE2eTests, ShortcutsGoWhereTheShellSaysAndTheUninstallerRemovesThem) {
    install(folder);

    EXPECT_EQ(folder_names(shell_start_menu()), START_MENU_NAMES);
    EXPECT_EQ(folder_names(shell_desktop), std::vector<std::string>{"Вельмора.lnk"});
    EXPECT_EQ(install_test::read_shortcut(join_path(shell_desktop, "Вельмора.lnk")),
              install_test::expected_shortcut(launcher));
    EXPECT_EQ(install_test::read_shortcut(join_path(shell_start_menu(), "Вельмора Лаунчер.lnk")),
              install_test::expected_shortcut(launcher));
    EXPECT_FALSE(path_exists(sandbox.start_menu_folder()));
    EXPECT_EQ(folder_names(sandbox.desktop_folder()), std::vector<std::string>{});

    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(path_exists(shell_start_menu()));
    EXPECT_EQ(folder_names(shell_desktop), std::vector<std::string>{});
    EXPECT_FALSE(entry_exists(HKEY_CURRENT_USER));
}

TEST_F(RedirectedShellFoldersE2eTests, TheUninstallerRemovesTheProductsShortcutsFromBothFoldersAndNothingElse) {
    install(folder);
    // What an earlier version wrote into the environment's folders, and a
    // file of another name in every folder.
    write_shortcut(join_path(sandbox.start_menu_folder(), "Вельмора Лаунчер.lnk"), launcher);
    write_shortcut(join_path(sandbox.start_menu_folder(), "Удалить Вельмора.lnk"), join_path(folder, "uninstall.exe"));
    write_shortcut(sandbox.desktop_shortcut(), launcher);
    for (const Place& place : places()) write_text(join_path(place.folder, FOREIGN), "[InternetShortcut]\r\n");

    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    for (const Place& place : places()) {
        EXPECT_EQ(folder_names(place.folder), std::vector<std::string>{FOREIGN}) << place.what;
        EXPECT_EQ(read_text(join_path(place.folder, FOREIGN)), "[InternetShortcut]\r\n") << place.what;
    }
    EXPECT_FALSE(entry_exists(HKEY_CURRENT_USER));
}

TEST_F(RedirectedShellFoldersE2eTests, TheInstallerRemovesTheEarlierNamesFromBothFoldersAndNothingElse) {
    for (const Place& place : places()) {
        for (const std::string& name : LEGACY_NAMES) write_shortcut(join_path(place.folder, name), "C:\\Old\\Tamrik.exe");
        write_text(join_path(place.folder, FOREIGN), "[InternetShortcut]\r\n");
    }

    install(folder);

    for (const Place& place : places()) {
        std::vector<std::string> expected = place.written ? place.product_names : std::vector<std::string>{};
        expected.push_back(FOREIGN);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder_names(place.folder), expected) << place.what;
    }
}

// Where the shell names no folder, the environment's is the fallback.
TEST_F(RedirectedShellFoldersE2eTests, WithoutTheShellsFoldersTheEnvironmentsAreUsed) {
    const RedirectedShellFolders none{{{"Desktop", ""}, {"Programs", ""}}};
    // Without a desktop Wine's shell reads a shortcut's target only in the
    // ANSI code page: the uninstaller recognises a folder of such letters.
    const std::string ansi_folder = join_path(sandbox.root(), "Games\\Velmora");

    install(ansi_folder);

    EXPECT_EQ(folder_names(sandbox.start_menu_folder()), START_MENU_NAMES);
    EXPECT_EQ(folder_names(sandbox.desktop_folder()), std::vector<std::string>{"Вельмора.lnk"});
    EXPECT_EQ(folder_names(cloud), std::vector<std::string>{"Рабочий стол"});
    EXPECT_EQ(folder_names(shell_desktop), std::vector<std::string>{});
    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_FALSE(path_exists(sandbox.start_menu_folder()));
    EXPECT_FALSE(path_exists(sandbox.desktop_shortcut()));
}

}  // namespace
}  // namespace tamrik::test
