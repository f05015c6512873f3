// Another account of the machine may write into the install folder and its
// parent: it plants a second name of one of its files under a name the run
// writes, holds a leftover open, or puts a link in the folder's place. The
// installer writes nothing outside the folder, and a run it cannot finish
// safely stops before anything changes.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "install_sandbox.h"
#include "system/folder_security.h"
#include "unix_side.h"

namespace tamrik::install_test {
namespace {

using test::Tree;

const std::string OUTSIDE_TEXT = "someone else's file, which must keep its bytes";

void hard_link(const std::string& link, const std::string& existing) {
    ASSERT_TRUE(CreateHardLinkW(to_wide(link).c_str(), to_wide(existing).c_str(), nullptr)) << link;
}

// Each name the run writes under: a second name of a file outside loses only
// that name, and the installation is whole.
TEST(PlantedNamesE2eTests, AHardLinkUnderANameTheRunWritesLosesOnlyItsName) {
    for (const char* name : {"velmora-install.record.new", "VelmoraLauncher.exe.tamrik-new",
                             "uninstall.exe.tamrik-new", "VelmoraLauncher.exe.tamrik-old"}) {
        SCOPED_TRACE(name);
        InstallSandbox box;
        const std::string outside = join_path(box.root(), "outside.txt");
        const std::string planted = join_path(box.root(), "Planted");
        write_text(outside, OUTSIDE_TEXT);
        make_folders(planted);
        hard_link(join_path(planted, name), outside);

        for (int run = 1; run <= 2; ++run) {
            const auto r = box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", planted});
            EXPECT_EQ(r.exit_code, 0u) << r.err;
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(read_text_if_exists(outside), OUTSIDE_TEXT);
        const Tree tree = test::read_tree(planted);
        for (const auto& [entry, bytes] : payload_entries()) EXPECT_EQ(tree.at(entry), bytes) << entry;
        EXPECT_TRUE(tree.at("velmora-install.record").starts_with("velmora-install-record 1"));
    }
}

// A leftover temporary file that another program holds open (no delete
// sharing) cannot be cleared: the run stops with its text and exit 2, and the
// earlier installation stays byte for byte.
TEST(PlantedNamesE2eTests, ALeftoverHeldOpenStopsTheRunBeforeAnythingChanges) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    const std::string leftover = join_path(folder, "uninstall.exe.tamrik-new");
    write_text(leftover, "left by a killed run");
    const Tree before = test::read_tree(folder);
    const HANDLE held = CreateFileW(to_wide(leftover).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto r = box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", folder});
    CloseHandle(held);
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_NE(r.err.find("✗ установка не удалась: cannot replace " + leftover + ": "), std::string::npos) << r.err;
    EXPECT_EQ(test::read_tree(folder), before);

    // Let go, the next run clears it and installs.
    const auto again = box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", folder});
    EXPECT_EQ(again.exit_code, 0u) << again.err;
    EXPECT_FALSE(path_exists(leftover));
}

// A link in the folder's place, or on the way to it: refused before anything
// is created or written, whatever lies behind it.
TEST(PlantedNamesE2eTests, AFolderReachedThroughALinkIsRefused) {
    InstallSandbox box;
    const std::string behind = join_path(box.root(), "Behind");
    test::make_tree(behind, {{"keep.txt", "keep"}});
    const std::string linked = join_path(box.root(), "Linked");
    if (!test::make_unix_symlink(behind, linked)) GTEST_SKIP() << "symbolic links cannot be made here";
    for (const std::string& dest : {linked, join_path(linked, "Velmora")}) {
        SCOPED_TRACE(dest);
        const auto r = box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", dest});
        EXPECT_EQ(r.exit_code, 2u);
        EXPECT_NE(r.err.find("✗ установка не удалась: io: the install folder is "), std::string::npos) << r.err;
        EXPECT_EQ(test::read_tree(behind), (Tree{{"keep.txt", "keep"}}));
    }
}

// Started by its short (8.3) name, the uninstaller still knows its own file
// and its folder: the installation goes, and the uninstaller with it.
TEST(PlantedNamesE2eTests, TheUninstallerStartedByItsShortNameRemovesTheInstallationAndItself) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora With A Long Folder Name");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    const std::string uninstaller = join_path(folder, "uninstall.exe");
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetShortPathNameW(to_wide(uninstaller).c_str(), buffer, MAX_PATH);
    ASSERT_GT(n, 0u);
    const std::string short_path = to_utf8(std::wstring_view(buffer, n));
    ASSERT_NE(short_path, uninstaller);

    auto options = box.options();
    options.working_directory = box.root();
    const auto r = test::run_process(short_path, {"--uninstall", "--silent"}, options);
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    for (int i = 0; i < 200 && path_exists(folder); ++i) Sleep(100);
    EXPECT_FALSE(path_exists(folder));
    EXPECT_FALSE(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY));
}

// An existing folder for all users that other accounts may write: refused
// while it holds someone else's files, closed to them when it is empty.
TEST(PlantedNamesE2eTests, AnAllUsersFolderOthersMayWriteIsClosedOrRefused) {
    InstallSandbox box;
    const std::string shared = join_path(box.root(), "Shared");
    const std::string empty = join_path(box.root(), "Empty");
    test::make_tree(shared, {{"notes.txt", "someone's"}});
    make_folders(empty);
    if (!test::open_to_everyone(shared) || !test::open_to_everyone(empty)) GTEST_SKIP() << "no Unix side here";

    const auto refused = box.run({"--system", "--silent", "--overwrite", "--no-shortcuts", "--dest", shared});
    EXPECT_EQ(refused.exit_code, 2u);
    EXPECT_NE(refused.err.find("✗ установка не удалась: folder can be changed by other accounts: " + shared +
                               " (choose an empty folder or a folder of its own)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(test::read_tree(shared), (Tree{{"notes.txt", "someone's"}}));

    const auto closed = box.run({"--system", "--silent", "--overwrite", "--no-shortcuts", "--dest", empty});
    EXPECT_EQ(closed.exit_code, 0u) << closed.err;
    const HANDLE folder = CreateFileW(to_wide(empty).c_str(), READ_CONTROL, 7, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    const auto list = read_access_list(folder);
    CloseHandle(folder);
    ASSERT_TRUE(list);
    EXPECT_FALSE(others_may_change(*list, current_user_sid().value_or("")));
    delete_key_tree(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
}

}  // namespace
}  // namespace tamrik::install_test
