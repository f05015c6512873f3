// Which folders are never install folders: the rule on path texts, with the
// protected folders given.
#include "engine/folder_policy.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const ProtectedFolders FOLDERS = {
    {"C:\\Program Files", "C:\\ProgramData", "C:\\Users\\ivan", "C:\\Users\\ivan\\Desktop"},
    {"C:\\Windows"},
};

TEST(FolderPolicyTests, RootsOfDrivesAndSharesAreRefused) {
    for (const char* path : {"C:\\", "c:", "D:\\", "D:/", "\\\\server\\share", "\\\\server\\share\\",
                             "\\\\server", "\\\\?\\C:\\", "\\\\?\\UNC\\server\\share\\", "\\\\.\\D:\\"})
        EXPECT_TRUE(is_drive_or_share_root(path)) << path;
    for (const char* path : {"C:\\Games", "D:\\Games\\Tamrik Launcher", "\\\\server\\share\\Games",
                             "\\\\?\\UNC\\server\\share\\x", "\\\\?\\C:\\x"})
        EXPECT_FALSE(is_drive_or_share_root(path)) << path;
}

TEST(FolderPolicyTests, SystemAndProfileFoldersAreRefusedTheirSubfoldersByRule) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\", true},
        {"C:\\Windows", true},
        {"c:\\WINDOWS\\", true},
        {"C:\\Windows\\System32\\x", true},
        {"\\\\?\\C:\\Windows\\Temp", true},
        {"C:\\Program Files", true},
        {"C:\\PROGRAM FILES\\\\", true},
        {"C:\\ProgramData", true},
        {"C:\\Users\\Ivan", true},
        {"C:\\Users\\ivan\\Desktop", true},
        {"C:\\Program Files\\Tamrik Launcher", false},
        {"C:\\ProgramData\\Velmora", false},
        {"C:\\Users\\ivan\\Games\\Tamrik Launcher", false},
        {"C:\\Users\\ivan\\Desktop\\Game", false},
        {"C:\\WindowsApps", false},
        {"C:\\Windows2", false},
        {"D:\\Games\\Tamrik Launcher", false},
    };
    for (const auto& [path, refused] : cases)
        EXPECT_EQ(is_refused_install_folder(path, FOLDERS, ascii_equal_ignoring_case), refused) << path;
}

TEST(FolderPolicyTests, FoldersTheSystemCouldNotNameProtectNothing) {
    const ProtectedFolders unknown = {{"", ""}, {""}};
    EXPECT_FALSE(is_refused_install_folder("C:\\Games", unknown, ascii_equal_ignoring_case));
    EXPECT_TRUE(is_refused_install_folder("C:\\", unknown, ascii_equal_ignoring_case));
}

}  // namespace
}  // namespace tamrik
