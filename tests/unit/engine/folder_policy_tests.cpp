// Which folders are never install folders: the rule on path texts, with the
// protected folders given.
#include "engine/folder_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace tamrik {
namespace {

// Applies the folder rules to path texts, with an invented set of protected folders.
// is_refused_install_folder() takes one path, or the several names of one folder, together with
// FOLDERS and a comparison; this ASCII one is passed in so that results do not depend on the
// system's case rules. The other tests cover spellings that could hide a protected folder: device
// prefixes, volume GUIDs and substituted drives.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z only, which is enough for the ASCII paths used here; other bytes are
        // compared as they are.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Folders in exact are refused themselves but not what lies below them, while with_all_below
// refuses both. Below users, only own_profile and shared are let through. The profile is in exact
// too, so it is refused as a target although its subfolders are allowed, and its short 8.3 name is
// listed because a path may arrive in either spelling.
const ProtectedFolders FOLDERS = {
    .exact = {"C:\\Program Files", "C:\\ProgramData", "C:\\Users\\ivan", "C:\\Users\\ivan\\Desktop"},
    .with_all_below = {"C:\\Windows"},
    .users = {"C:\\Users"},
    .own_profile = {"C:\\Users\\ivan", "C:\\Users\\IVANPE~1"},
    .shared = {"C:\\Users\\Public"},
};

TEST(FolderPolicyTests, RootsOfDrivesAndSharesAreRefused) {
    for (const char* path : {"C:\\", "c:", "D:\\", "D:/", "\\\\server\\share", "\\\\server\\share\\",
                             "\\\\server", "\\\\?\\C:\\", "\\\\?\\UNC\\server\\share\\", "\\\\.\\D:\\",
                             "\\\\?\\Volume{00000000-0000-0000-0000-000000000043}\\",
                             "\\\\?\\volume{00000000-0000-0000-0000-000000000043}",
                             "\\\\.\\Volume{00000000-0000-0000-0000-000000000043}\\",
                             "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\"})
        EXPECT_TRUE(is_drive_or_share_root(path)) << path;
    // A single folder name after the root is enough to make the path an ordinary folder, in the
    // prefixed forms too.
    for (const char* path : {"C:\\Games", "D:\\Games\\Tamrik Launcher", "\\\\server\\share\\Games",
                             "\\\\?\\UNC\\server\\share\\x", "\\\\?\\C:\\x",
                             "\\\\?\\Volume{00000000-0000-0000-0000-000000000043}\\Games",
                             "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Games"})
        EXPECT_FALSE(is_drive_or_share_root(path)) << path;
}

TEST(FolderPolicyTests, SystemAndProfileFoldersAreRefusedTheirSubfoldersByRule) {
    // Names are compared as whole path parts: C:\Windows2 and C:\WindowsApps begin with the text
    // of C:\Windows yet lie outside it. Case and trailing separators make no difference.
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

// Below the Users folder only the account's own profile and the Public
// folder hold folders of their own; the rest is other people's.
TEST(FolderPolicyTests, OtherAccountsProfilesAreRefusedWithAllBelowThem) {
    // C:\Users\ivanov must not pass as part of C:\Users\ivan, so the profile is matched as a whole
    // part as well. Default is refused without being listed, because whatever is not let through
    // below Users is refused.
    const std::pair<const char*, bool> cases[] = {
        {"C:\\Users", true},
        {"C:\\Users\\olga", true},
        {"C:\\Users\\olga\\Games\\Tamrik Launcher", true},
        {"c:\\users\\OLGA\\", true},
        {"C:\\Users\\Default\\Games", true},
        {"C:\\Users\\ivanov\\Games", true},
        {"\\\\?\\C:\\Users\\olga\\Games", true},
        {"C:\\Users\\ivan\\Games\\Tamrik Launcher", false},
        {"C:\\Users\\IVANPE~1\\Games\\Tamrik Launcher", false},
        {"C:\\Users\\Public\\Games\\Tamrik Launcher", false},
        {"C:\\UsersData\\olga", false},
        {"D:\\Users\\olga", false},
    };
    for (const auto& [path, refused] : cases)
        EXPECT_EQ(is_refused_install_folder(path, FOLDERS, ascii_equal_ignoring_case), refused) << path;
}

// The names a folder goes by (its text, its long name, its final path):
// one refused name refuses the folder.
TEST(FolderPolicyTests, AFolderIsRefusedWhenAnyOfItsNamesIs) {
    // In the first row the link's own text is harmless and its target is refused, which decides
    // the outcome. An empty list refuses nothing, so a caller has to supply the names it wants
    // checked.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"D:\\Games\\Link", "C:\\Windows\\System32"}, true},
        {{"C:\\PROGRA~1", "C:\\Program Files"}, true},
        {{"D:\\Games\\Link", "C:\\Users\\olga\\Games"}, true},
        {{"S:\\", "C:\\Windows"}, true},
        {{"C:\\PROGRA~1\\Tamrik Launcher", "C:\\Program Files\\Tamrik Launcher"}, false},
        {{"D:\\Games\\Link", "C:\\Users\\ivan\\Games"}, false},
        {{}, false},
    };
    for (const auto& [names, refused] : cases)
        EXPECT_EQ(is_refused_install_folder(names, FOLDERS, ascii_equal_ignoring_case), refused)
            << testing::PrintToString(names);
}

TEST(FolderPolicyTests, AVolumeNamedByItsGuidSplitsIntoTheVolumeAndTheRest) {
    const std::string volume = "\\\\?\\Volume{00000000-0000-0000-0000-000000000043}\\";
    // The rest has no separator at either end, so "\Windows\" becomes "Windows". Text directly
    // after the closing brace, as in "}x", means that this is no volume name.
    const std::tuple<std::string, std::optional<std::string>, std::string> cases[] = {
        {volume, volume, ""},
        {volume + "Games\\Tamrik", volume, "Games\\Tamrik"},
        {"\\\\.\\Volume{00000000-0000-0000-0000-000000000043}\\Windows\\", volume, "Windows"},
        {"\\\\?\\Volume{00000000-0000-0000-0000-000000000043}", volume, ""},
        {"\\\\?\\Volume{00000000-0000-0000-0000-000000000043}x\\Games", std::nullopt, ""},
        {"\\\\?\\C:\\Games", std::nullopt, ""},
        {"C:\\Volume{x}\\Games", std::nullopt, ""},
    };
    for (const auto& [path, expected_volume, rest] : cases) {
        const auto parts = volume_guid_path(path);
        // Wrapping the volume in an optional lets rows with and without a result share one
        // comparison; the rest is checked only where there is a result.
        EXPECT_EQ(parts ? std::optional(parts->volume) : std::nullopt, expected_volume) << path;
        if (parts) EXPECT_EQ(parts->rest, rest) << path;
    }
}

// What QueryDosDeviceW names a drive: a drive substituted for a folder is
// that folder; a device is a drive of its own.
TEST(FolderPolicyTests, APathOnASubstitutedDriveIsThePathInTheFolderItStandsFor) {
    const std::tuple<const char*, const char*, std::optional<std::string>> cases[] = {
        {"S:\\Temp\\x", "\\??\\C:\\Windows", "C:\\Windows\\Temp\\x"},
        {"S:\\", "\\??\\C:\\Windows", "C:\\Windows"},
        {"s:", "\\??\\C:\\Windows\\", "C:\\Windows"},
        {"\\\\?\\S:\\x", "\\??\\C:\\Windows", "C:\\Windows\\x"},
        {"S:\\x", "\\??\\C:\\", "C:\\x"},
        {"S:\\x", "\\??\\UNC\\server\\share\\dir", "\\\\server\\share\\dir\\x"},
        {"S:\\x", "\\Device\\HarddiskVolume1", std::nullopt},
        {"S:\\x", "\\??\\Volume{00000000-0000-0000-0000-000000000043}", std::nullopt},
        {"\\\\server\\share\\x", "\\??\\C:\\Windows", std::nullopt},
    };
    for (const auto& [path, device, expected] : cases)
        EXPECT_EQ(substituted_drive_path(path, device), expected) << path << " on " << device;
    // The device prefix is dropped, but the letter keeps its case, so callers have to compare
    // drives without regard to case.
    EXPECT_EQ(drive_of("\\\\?\\s:\\x"), "s:");
    EXPECT_EQ(drive_of("\\\\server\\share\\x"), std::nullopt);
}

TEST(FolderPolicyTests, FoldersTheSystemCouldNotNameProtectNothing) {
    // Each list holds empty texts. These must be passed over, since an empty text taken as a
    // parent folder would be a prefix of every path.
    const ProtectedFolders unknown = {{"", ""}, {""}, {""}, {""}, {""}};
    EXPECT_FALSE(is_refused_install_folder("C:\\Games", unknown, ascii_equal_ignoring_case));
    // Drive roots are refused by their form alone, so this holds even when no protected folder is
    // known.
    EXPECT_TRUE(is_refused_install_folder("C:\\", unknown, ascii_equal_ignoring_case));
}

}  // namespace
}  // namespace tamrik
