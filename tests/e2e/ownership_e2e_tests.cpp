// The installer and its uninstaller own only what they wrote: a folder shared
// with other programs keeps every foreign entry through re-installs and the
// removal, an installation of an earlier version (without a record) is
// upgraded without losing anything, a hostile record reaches nothing outside
// the folder, and the folder argument is never empty and always absolute.
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "command_line_splitter.h"
#include "common/text.h"
#include "install_sandbox.h"

namespace tamrik::install_test {
namespace {

using test::Tree;

// Someone else's things in a folder the user also installs into.
const Tree FOREIGN = {
    {"OtherGame/", ""},
    {"OtherGame\\saves/", ""},
    {"OtherGame\\saves\\slot1.sav", "чужое сохранение"},
    {"OtherGame\\uninstall.exe", "another program's uninstaller"},
    {"readme.txt", "read me"},
    {"tools/", ""},
    {"tools\\deep/", ""},
    {"tools\\deep\\er/", ""},
    {"tools\\deep\\er\\x.bin", "x"},
    {"Game/", ""},
};

// Every entry of `expected` is in `tree` with its content.
void expect_contains(const Tree& tree, const Tree& expected) {
    for (const auto& [name, content] : expected) {
        const auto found = tree.find(name);
        ASSERT_NE(found, tree.end()) << name << " is gone";
        EXPECT_EQ(found->second, content) << name;
    }
}

bool wait_until_gone(const std::string& path) {
    for (int i = 0; i < 200 && path_exists(path); ++i) Sleep(100);
    return !path_exists(path);
}

// Runs the entry's QuietUninstallString from another folder, as Windows does.
test::ProcessResult run_quiet_uninstall(const InstallSandbox& box, const std::string& from,
                                        HKEY root = HKEY_CURRENT_USER) {
    const auto entry = read_key(root, UNINSTALL_KEY);
    if (!entry || !entry->contains(L"QuietUninstallString")) return {.err = "no QuietUninstallString"};
    const auto& bytes = entry->at(L"QuietUninstallString").bytes;
    std::wstring line(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    while (!line.empty() && line.back() == L'\0') line.pop_back();
    auto args = test::split_command_line(to_utf8(line));
    const std::string exe = args.front();
    args.erase(args.begin());
    auto options = box.options();
    options.working_directory = from;
    return test::run_process(exe, args, options);
}

TEST(OwnershipE2eTests, ASharedFolderKeepsEveryForeignEntryThroughReinstallsAndTheRemoval) {
    InstallSandbox box;
    const std::string shared = join_path(box.root(), "Games");
    test::make_tree(shared, FOREIGN);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("installation " + std::to_string(run));
        const auto r = box.run({"--silent", "--overwrite", "--dest", shared});
        EXPECT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_EQ(r.err, "");
        const Tree now = test::read_tree(shared);
        expect_contains(now, FOREIGN);
        EXPECT_TRUE(now.contains("VelmoraLauncher.exe"));
        EXPECT_TRUE(now.contains("velmora-install.record"));
    }
    // "Game" was there before: the data folder of that name is the user's, not ours.
    const auto record = read_text_if_exists(join_path(shared, "velmora-install.record"));
    ASSERT_TRUE(record);
    EXPECT_EQ(*record,
              "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\n"
              "file VelmoraLauncher.exe\nfile uninstall.exe\nfolder screenshots\n");

    const auto removed = run_quiet_uninstall(box, box.root());
    EXPECT_EQ(removed.exit_code, 0u) << removed.err;
    EXPECT_EQ(removed.err, "");
    EXPECT_TRUE(wait_until_gone(join_path(shared, "uninstall.exe")));
    EXPECT_EQ(test::read_tree(shared), FOREIGN);
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
}

// Another program's uninstall.exe marks no installation of ours: nothing in
// the folder is cleaned away, only the payload's own names are written.
TEST(OwnershipE2eTests, AForeignUninstallerMarksNoInstallation) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Apps");
    const Tree foreign = {{"uninstall.exe", "another program's uninstaller"},
                          {"other.dll", "dll"},
                          {"data/", ""},
                          {"data\\x.bin", "x"}};
    test::make_tree(folder, foreign);
    const auto r = box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", folder});
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"VelmoraLauncher.exe", "data", "game", "other.dll",
                                                              "screenshots", "uninstall.exe",
                                                              "velmora-install.record"}));
    EXPECT_EQ(read_text_if_exists(join_path(folder, "other.dll")), "dll");
    EXPECT_EQ(read_text_if_exists(join_path(folder, "data\\x.bin")), "x");
}

TEST(OwnershipE2eTests, AnEmptyFolderArgumentIsRefusedAndNothingIsWritten) {
    InstallSandbox box;
    const std::string current = join_path(box.root(), "current");
    write_text(join_path(current, "mine.txt"), "mine");
    auto options = box.options();
    options.working_directory = current;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--silent", "--dest", ""},
          std::vector<std::string>{"--dest", "", "--overwrite"}}) {
        const auto r = test::run_process(test::installer_exe(), args, options);
        EXPECT_EQ(r.exit_code, 1u);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "error: --dest требует путь\n\n" + std::string(HELP_TEXT) + "\n");
        EXPECT_EQ(folder_names(current), std::vector<std::string>{"mine.txt"});
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
        EXPECT_FALSE(path_exists(box.start_menu_folder()));
    }
}

// A relative folder is made absolute against the current folder before
// anything else: every uninstall value and shortcut holds the full path, and
// Windows can remove the product from any folder.
TEST(OwnershipE2eTests, ARelativeFolderIsMadeAbsoluteEverywhere) {
    InstallSandbox box;
    const std::string current = join_path(box.root(), "cwd");
    make_folders(current);
    auto options = box.options();
    options.working_directory = current;
    const std::string absolute = join_path(current, "Games\\Velmora");

    const auto r = test::run_process(test::installer_exe(),
                                     {"--dest", "Games\\..\\Games\\.\\Velmora", "--desktop"}, options);
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_TRUE(r.out.ends_with("\n✓ установлено в: " + absolute + "\n")) << r.out;
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(absolute));
    const std::string launcher = join_path(absolute, "VelmoraLauncher.exe");
    EXPECT_EQ(read_shortcut(join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk")), expected_shortcut(launcher));
    EXPECT_EQ(read_shortcut(join_path(box.start_menu_folder(), "Удалить Вельмора.lnk")),
              expected_shortcut(join_path(absolute, "uninstall.exe")));
    EXPECT_EQ(read_shortcut(join_path(box.desktop_folder(), "Вельмора.lnk")), expected_shortcut(launcher));

    const auto removed = run_quiet_uninstall(box, box.root());
    EXPECT_EQ(removed.exit_code, 0u) << removed.err;
    EXPECT_TRUE(wait_until_gone(absolute));
    EXPECT_FALSE(path_exists(box.start_menu_folder()));
}

// An installation made by the previous version has no record: the upgrade
// replaces the payload's files only, and the removal afterwards leaves the
// user data and everything it did not write.
TEST(OwnershipE2eTests, AnInstallationWithoutRecordIsUpgradedAndRemovedWithoutLoss) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    const Tree earlier = {{"VelmoraLauncher.exe", "old launcher"}, {"uninstall.exe", "old uninstaller"},
                          {"game/", ""},                         {"game\\save.dat", "сохранение"},
                          {"screenshots/", ""},                  {"mods/", ""},
                          {"mods\\mine.txt", "a mod"},           {"notes.txt", "my notes"}};
    test::make_tree(folder, earlier);

    const auto r = box.run({"--silent", "--overwrite", "--dest", folder});
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    const auto record = read_text_if_exists(join_path(folder, "velmora-install.record"));
    ASSERT_TRUE(record);
    EXPECT_EQ(*record,
              "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\n"
              "file VelmoraLauncher.exe\nfile uninstall.exe\nfolder game\nfolder screenshots\n");

    const auto removed = run_quiet_uninstall(box, box.root());
    EXPECT_EQ(removed.exit_code, 0u) << removed.err;
    EXPECT_TRUE(wait_until_gone(join_path(folder, "uninstall.exe")));
    EXPECT_EQ(test::read_tree(folder), (Tree{{"game/", ""},
                                             {"game\\save.dat", "сохранение"},
                                             {"mods/", ""},
                                             {"mods\\mine.txt", "a mod"},
                                             {"notes.txt", "my notes"}}));
}

// A record changed by someone else: neither the next installation's cleaning
// nor the uninstaller removes anything outside the install folder.
TEST(OwnershipE2eTests, AHostileRecordReachesNothingOutsideTheFolder) {
    InstallSandbox box;
    const Tree outside = {{"outside.txt", "keep"}, {"Documents/", ""}, {"Documents\\precious.txt", "keep me"}};
    const std::string neighbour = join_path(box.root(), "neighbour");
    test::make_tree(neighbour, outside);
    const std::string folder = join_path(box.root(), "Velmora");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);

    const std::string hostile =
        "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\n"
        "file VelmoraLauncher.exe\nfile uninstall.exe\nfolder game\nfolder screenshots\n"
        "file ..\\neighbour\\outside.txt\nfile " + join_path(neighbour, "outside.txt") + "\n" +
        "file C:..\\neighbour\\outside.txt\nfile NUL\nfolder ..\\neighbour\\Documents\n"
        "file ..\\neighbour\\Documents\\precious.txt\nfolder " + neighbour + "\nfolder ..\n";
    for (const bool uninstall : {false, true}) {
        SCOPED_TRACE(uninstall ? "uninstaller" : "installer");
        write_text(join_path(folder, "velmora-install.record"), hostile);
        const auto r = uninstall ? run_quiet_uninstall(box, box.root())
                                 : box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", folder});
        EXPECT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_EQ(test::read_tree(neighbour), outside);
    }
    EXPECT_TRUE(wait_until_gone(folder));
}

// The uninstaller of an all-users installation runs with administrator
// rights, so the copy that removes its file runs from a folder below the
// Windows folder made for it, never from the user's temporary folder; the
// emptied folder is left for the system to remove at the next restart.
TEST(OwnershipE2eTests, TheElevatedUninstallersCopyRunsFromAPrivateFolder) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "AllUsers");
    ASSERT_EQ(box.run({"--silent", "--system", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    wchar_t windows[MAX_PATH];
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    const std::string system_temp = join_path(to_utf8(windows), "Temp");
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const auto private_folders = [&] {
        std::vector<std::string> found;
        for (const auto& name : folder_names(system_temp))
            if (name.starts_with("velmora-uninstall-")) found.push_back(name);
        return found;
    };
    const auto before = private_folders();

    const auto r = run_quiet_uninstall(box, box.root(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_TRUE(wait_until_gone(folder));

    const auto after = private_folders();
    ASSERT_EQ(after.size(), before.size() + 1);
    std::string made;
    for (const auto& name : after)
        if (std::find(before.begin(), before.end(), name) == before.end()) made = name;
    const std::string private_folder = join_path(system_temp, made);
    for (int i = 0; i < 100 && !folder_names(private_folder).empty(); ++i) Sleep(100);
    EXPECT_EQ(folder_names(private_folder), std::vector<std::string>{});
    for (const auto& name : folder_names(to_utf8(temp)))
        EXPECT_FALSE(name.starts_with("velmora-uninstall-")) << name << " in the user's temporary folder";
    // The emptied folder waits for the next restart.
    const auto session = read_key(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager");
    ASSERT_TRUE(session && session->contains(L"PendingFileRenameOperations"));
    const auto& pending = session->at(L"PendingFileRenameOperations").bytes;
    const std::wstring renames(reinterpret_cast<const wchar_t*>(pending.data()), pending.size() / sizeof(wchar_t));
    EXPECT_NE(renames.find(to_wide(private_folder)), std::wstring::npos);
    RemoveDirectoryW(to_wide(private_folder).c_str());
}

// The list of programs holds one entry. Installing into a second folder says
// so and moves the entry there; the first folder keeps its own uninstaller,
// which removes its files and leaves the entry of the second alone.
TEST(OwnershipE2eTests, ASecondFolderIsAnnouncedAndTheFirstStaysRemovable) {
    InstallSandbox box;
    const std::string first = join_path(box.root(), "First");
    const std::string second = join_path(box.root(), "Second");
    ASSERT_EQ(box.run({"--no-shortcuts", "--dest", first}).exit_code, 0u);

    const auto r = box.run({"--no-shortcuts", "--dest", second});
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_TRUE(r.out.starts_with("Вельмора Launcher - установка...\n  • уже установлено в другую папку: " + first +
                                  " (она остаётся и удаляется своим uninstall.exe)\n  • проверка payload...\n"))
        << r.out;
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(second));

    const auto removed =
        test::run_process(join_path(first, "uninstall.exe"), {"--uninstall", "--silent"}, box.options());
    EXPECT_EQ(removed.exit_code, 0u) << removed.err;
    EXPECT_TRUE(wait_until_gone(first));
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(second));
    EXPECT_EQ(folder_names(second), (std::vector<std::string>{"VelmoraLauncher.exe", "game", "screenshots",
                                                              "uninstall.exe", "velmora-install.record"}));
}

}  // namespace
}  // namespace tamrik::install_test
