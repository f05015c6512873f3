// A drive root or a folder of the system or of the user's profile is never an
// install folder, with or without --overwrite: exit code 2, the one error
// text, nothing written; nor is it under another name that leads to it (an
// 8.3 alias, a link, a volume name, a drive standing for a folder), nor
// another account's profile. Folders below Program Files and elsewhere still
// install. An uninstaller that finds itself in such a folder removes nothing.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "install_sandbox.h"
#include "known_folder_path.h"
#include "payload_sandbox.h"
#include "temp_folder.h"
#include "unix_side.h"

namespace tamrik::install_test {
namespace {

std::string known(REFKNOWNFOLDERID id) { return test::known_folder_path(id); }

TEST(RefusedFoldersE2eTests, SystemAndProfileFoldersAreRefusedAndStayAsTheyWere) {
    const std::string windows = known(FOLDERID_Windows);
    const std::string profile = known(FOLDERID_Profile);
    // Empty: the shell's desktop, which every sandbox points into itself.
    const std::string refused[] = {
        "C:\\", windows, join_path(windows, "system32\\x"), known(FOLDERID_ProgramFiles),
        known(FOLDERID_ProgramData), profile, "", known(FOLDERID_Documents),
    };
    for (const std::string& named : refused) {
        for (const bool overwrite : {false, true}) {
            InstallSandbox box;
            const std::string folder = named.empty() ? known(FOLDERID_Desktop) : named;
            SCOPED_TRACE(folder + (overwrite ? " with --overwrite" : ""));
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
            EXPECT_FALSE(path_exists(box.start_menu_folder()));
        }
    }
}

std::string short_name(const std::string& path) {
    wchar_t alias[MAX_PATH];
    const DWORD n = GetShortPathNameW(to_wide(path).c_str(), alias, MAX_PATH);
    return n > 0 && n < MAX_PATH ? to_utf8(alias) : std::string();
}

std::string volume_name(const std::string& drive_root) {
    wchar_t volume[MAX_PATH];
    return GetVolumeNameForVolumeMountPointW(to_wide(drive_root).c_str(), volume, MAX_PATH) ? to_utf8(volume)
                                                                                           : std::string();
}

// A folder made for a test, removed with everything in it when the owner goes.
struct MadeFolder {
    MadeFolder(const std::string& path, std::string top) : top(std::move(top)) { test::make_folders(path); }
    ~MadeFolder() { test::remove_tree(top); }
    std::string top;
};

// A drive letter of the prefix that leads into a folder, as Wine keeps its
// drives (a link in dosdevices); gone with its owner.
class DriveForFolder {
public:
    explicit DriveForFolder(const std::string& folder) {
        const DWORD used = GetLogicalDrives();
        char letter = 'S';
        while (letter <= 'Y' && (used & (1u << (letter - 'A')))) ++letter;
        wchar_t prefix[MAX_PATH];
        const auto target = test::unix_path(folder);
        if (letter > 'Y' || !target || GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH) == 0) return;
        link_ = to_utf8(prefix) + "/dosdevices/" + static_cast<char>(letter - 'A' + 'a') + ":";
        if (test::run_unix_program("/bin/ln", {"-s", *target, link_})) drive_ = std::string(1, letter) + ":";
    }
    ~DriveForFolder() {
        if (!drive_.empty()) test::run_unix_program("/bin/rm", {"-f", link_});
    }
    const std::string& drive() const { return drive_; }  // empty: could not be made

private:
    std::string link_;
    std::string drive_;
};

TEST(RefusedFoldersE2eTests, RefusedFoldersUnderOtherNamesAndOtherAccountsProfilesAreRefused) {
    const std::string windows = known(FOLDERID_Windows);
    const std::string program_files = known(FOLDERID_ProgramFiles);
    const std::string system_drive = windows.substr(0, 3);
    const std::string volume = volume_name(system_drive);
    ASSERT_FALSE(volume.empty());
    const std::string alias = short_name(program_files);
    ASSERT_NE(alias, program_files) << "no 8.3 alias here";
    // Another account's profile, made for the test and removed after it.
    const std::string other_account = join_path(known(FOLDERID_UserProfiles), "velmora-e2e-other-account");
    ASSERT_FALSE(path_exists(other_account));
    const MadeFolder made(join_path(other_account, "Documents"), other_account);
    test::TempFolder links;
    ASSERT_TRUE(test::make_unix_symlink(windows, links / "to-windows") &&
                test::make_unix_symlink(other_account, links / "to-other-account"))
        << "links are made from the Linux side under Wine";
    const DriveForFolder drive(windows);
    ASSERT_FALSE(drive.drive().empty()) << "no free drive letter";

    struct Case {
        const char* name;
        std::string folder;   // as given to --dest
        std::string reached;  // the folder it leads to, which must stay as it was
    };
    const Case cases[] = {
        {"8.3 alias of Program Files", alias, program_files},
        {"link to the Windows folder", links / "to-windows", windows},
        {"below a link to the Windows folder", links / "to-windows\\Velmora", windows},
        {"root of the volume by its GUID name", volume, system_drive},
        {"the Windows folder by the volume's GUID name", volume + windows.substr(3) + "\\Velmora", windows},
        {"a drive leading into the Windows folder", drive.drive() + "\\Velmora", windows},
        {"another account's profile", join_path(other_account, "Games\\Tamrik Launcher"), other_account},
        {"link into another account's profile", links / "to-other-account\\Games", other_account},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.folder);
        InstallSandbox box;
        const auto before = folder_names(c.reached);
        const auto r = box.run({"--silent", "--desktop", "--overwrite", "--dest", c.folder});
        EXPECT_EQ(r.exit_code, 2u);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "\n✗ установка не удалась: folder not allowed for installation: " + c.folder +
                             " (choose a folder of its own)\n");
        EXPECT_EQ(folder_names(c.reached), before);
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
        EXPECT_FALSE(path_exists(box.start_menu_folder()));
        EXPECT_FALSE(path_exists(join_path(box.desktop_folder(), "Вельмора.lnk")));
    }
}

TEST(RefusedFoldersE2eTests, FoldersOfTheirOwnStillInstall) {
    InstallSandbox box;
    for (const std::string& folder : {join_path(known(FOLDERID_ProgramFiles), "Tamrik Launcher"),
                                      join_path(box.root(), "Games\\Tamrik Launcher")}) {
        SCOPED_TRACE(folder);
        const auto r = box.run({"--silent", "--no-shortcuts", "--dest", folder});
        EXPECT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
        const auto removed = test::run_process(join_path(folder, "uninstall.exe"), {"--uninstall", "--silent"},
                                               box.options());
        EXPECT_EQ(removed.exit_code, 0u) << removed.err;
        EXPECT_TRUE(test::eventually([&] { return !path_exists(folder); }));
    }
}

// An uninstall entry pointing below the Windows folder (a tampered entry, a
// moved program): the uninstaller there removes nothing.
TEST(RefusedFoldersE2eTests, AnUninstallerInARefusedFolderRemovesNothing) {
    const std::string folder = join_path(known(FOLDERID_Windows), "velmora-refused-test");
    test::make_folders(folder);
    const std::string uninstaller = join_path(folder, "uninstall.exe");
    ASSERT_TRUE(CopyFileW(to_wide(test::payload_bin_dir() + "uninstall.exe").c_str(), to_wide(uninstaller).c_str(), FALSE));
    test::write_text(join_path(folder, "VelmoraLauncher.exe"), "a file the uninstaller must not touch");
    test::write_uninstall_entry(HKEY_CURRENT_USER, folder);

    const auto r = test::run_process(uninstaller, {"--uninstall", "--silent"});
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: папка " + folder + " не может быть папкой установки; ничего не удалено\n");
    EXPECT_EQ(test::read_text(join_path(folder, "VelmoraLauncher.exe")), "a file the uninstaller must not touch");
    EXPECT_EQ(test::read_entry_string(HKEY_CURRENT_USER, "InstallLocation"), folder);

    test::delete_entry(HKEY_CURRENT_USER);
    DeleteFileW(to_wide(join_path(folder, "VelmoraLauncher.exe")).c_str());
    DeleteFileW(to_wide(uninstaller).c_str());
    RemoveDirectoryW(to_wide(folder).c_str());
}

}  // namespace
}  // namespace tamrik::install_test
