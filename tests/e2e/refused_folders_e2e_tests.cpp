// A drive root or a folder of the system or of the user's profile is never an
// install folder, with or without --overwrite: exit code 2, the one error
// text, nothing written. Folders below Program Files and elsewhere still
// install. An uninstaller that finds itself in such a folder removes nothing.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "install_sandbox.h"
#include "payload_sandbox.h"
#include "known_folder_path.h"
#include "text.h"

namespace tamrik::install_test {
namespace {

std::string known(REFKNOWNFOLDERID id) { return test::known_folder_path(id); }

TEST(RefusedFoldersE2eTests, SystemAndProfileFoldersAreRefusedAndStayAsTheyWere) {
    const std::string windows = known(FOLDERID_Windows);
    const std::string profile = known(FOLDERID_Profile);
    const std::string refused[] = {
        "C:\\", windows, join_path(windows, "system32\\x"), known(FOLDERID_ProgramFiles),
        known(FOLDERID_ProgramData), profile, known(FOLDERID_Desktop), known(FOLDERID_Documents),
    };
    for (const std::string& folder : refused) {
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(folder + (overwrite ? " with --overwrite" : ""));
            InstallSandbox box;
            const auto before = folder_names(folder);
            std::vector<std::string> args = {"--silent", "--desktop", "--dest", folder};
            if (overwrite) args.push_back("--overwrite");
            const auto r = box.run(args);
            EXPECT_EQ(r.exit_code, 2u);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "\n✗ установка не удалась: folder not allowed for installation: " + folder +
                                 " (choose a folder of its own)\n");
            EXPECT_EQ(folder_names(folder), before);
            EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
            EXPECT_FALSE(exists(box.start_menu_folder()));
        }
    }
}

TEST(RefusedFoldersE2eTests, FoldersOfTheirOwnStillInstall) {
    InstallSandbox box;
    for (const std::string& folder : {join_path(known(FOLDERID_ProgramFiles), "Tamrik Launcher"),
                                      join_path(box.root(), "Games\\Tamrik Launcher")}) {
        SCOPED_TRACE(folder);
        const auto r = box.run({"--silent", "--no-shortcuts", "--dest", folder});
        EXPECT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_TRUE(exists(join_path(folder, "VelmoraLauncher.exe")));
        const auto removed = test::run_process(join_path(folder, "uninstall.exe"), {"--uninstall", "--silent"},
                                               box.options());
        EXPECT_EQ(removed.exit_code, 0u) << removed.err;
        EXPECT_TRUE(test::eventually([&] { return !exists(folder); }));
    }
}

// An uninstall entry pointing below the Windows folder (a tampered entry, a
// moved program): the uninstaller there removes nothing.
TEST(RefusedFoldersE2eTests, AnUninstallerInARefusedFolderRemovesNothing) {
    const std::string folder = join_path(known(FOLDERID_Windows), "velmora-refused-test");
    test::make_folders(folder);
    const std::string uninstaller = join_path(folder, "uninstall.exe");
    ASSERT_TRUE(CopyFileW(to_wide(test::payload_bin_dir() + "uninstall.exe").c_str(), to_wide(uninstaller).c_str(), FALSE));
    test::write_text_file(join_path(folder, "VelmoraLauncher.exe"), "a file the uninstaller must not touch");
    test::write_uninstall_entry(HKEY_CURRENT_USER, folder);

    const auto r = test::run_process(uninstaller, {"--uninstall", "--silent"});
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: папка " + folder + " не может быть папкой установки; ничего не удалено\n");
    EXPECT_EQ(test::read_text_file(join_path(folder, "VelmoraLauncher.exe")), "a file the uninstaller must not touch");
    EXPECT_EQ(test::read_entry_string(HKEY_CURRENT_USER, "InstallLocation"), folder);

    test::delete_entry(HKEY_CURRENT_USER);
    DeleteFileW(to_wide(join_path(folder, "VelmoraLauncher.exe")).c_str());
    DeleteFileW(to_wide(uninstaller).c_str());
    RemoveDirectoryW(to_wide(folder).c_str());
}

}  // namespace
}  // namespace tamrik::install_test
