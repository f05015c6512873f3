// The refused install folders as this system names them.
#include "system/known_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text.h"
#include "known_folder_path.h"
#include "system/resolved_path.h"
#include "temp_folder.h"
#include "unix_side.h"
#include "wizard/platform/folder_check.h"

namespace tamrik {
namespace {

std::string known(REFKNOWNFOLDERID id) { return test::known_folder_path(id); }

// The alias the system gives (hashed under Wine, never typed).
std::string short_name(const std::string& path) {
    wchar_t alias[MAX_PATH];
    const DWORD n = GetShortPathNameW(to_wide(path).c_str(), alias, MAX_PATH);
    // The call returns 0 on failure and the needed size when the buffer is too small, so both
    // bounds are checked and either case gives an empty string.
    return n > 0 && n < MAX_PATH ? to_utf8(alias) : std::string();
}

// The first three characters of the Windows folder are its drive root, such as C:\, and the mount
// point call needs that trailing backslash. The name it gives also ends in a backslash, so callers
// append the rest of a path directly. Failure gives an empty string.
std::string volume_of_system_drive() {
    wchar_t volume[MAX_PATH];
    const std::string windows = known(FOLDERID_Windows);
    if (!GetVolumeNameForVolumeMountPointW(to_wide(windows.substr(0, 3)).c_str(), volume, MAX_PATH)) return {};
    return to_utf8(volume);
}

TEST(KnownFoldersTests, TheSystemsOwnFoldersAreRefused) {
    const std::string windows = known(FOLDERID_Windows);
    const std::string profile = known(FOLDERID_Profile);
    // Windows is refused together with what lies below it, and the entry with .. leaves that
    // folder and comes back, as in C:\Windows\..\Windows.
    for (const std::string& path :
         {std::string("C:\\"), std::string("c:"), windows, join_path(windows, "system32\\x"),
          windows + "\\..\\" + windows.substr(3), known(FOLDERID_ProgramFiles), known(FOLDERID_ProgramData),
          profile, known(FOLDERID_Desktop), known(FOLDERID_Documents), known(FOLDERID_Downloads),
          join_path(profile, "AppData"), known(FOLDERID_RoamingAppData), known(FOLDERID_Programs)})
        EXPECT_TRUE(is_refused_install_folder(path)) << path;
    // These sit below folders refused above, so Program Files, the profile and Documents are
    // refused only as themselves.
    for (const std::string& path :
         {join_path(known(FOLDERID_ProgramFiles), "Tamrik Launcher"), std::string("C:\\Games\\Tamrik Launcher"),
          join_path(profile, "Games\\Tamrik Launcher"), join_path(known(FOLDERID_Documents), "Velmora")})
        EXPECT_FALSE(is_refused_install_folder(path)) << path;
}

// The same folders under the other names they go by: an 8.3 alias, a link
// leading to them, the volume's GUID name, another account's profile.
TEST(KnownFoldersTests, TheSameFoldersUnderOtherNamesAreRefused) {
    const std::string windows = known(FOLDERID_Windows);
    const std::string program_files = known(FOLDERID_ProgramFiles);
    const std::string alias = short_name(program_files);
    ASSERT_FALSE(alias.empty());
    // If the alias equalled the long name, the alias cases below would pass without testing
    // anything.
    ASSERT_NE(alias, program_files) << "no 8.3 alias here";
    const std::string volume = volume_of_system_drive();
    ASSERT_FALSE(volume.empty());

    test::TempFolder temp;
    // Nothing here creates this profile, so its refusal has to come from where it would lie, below
    // the folder of user profiles.
    const std::string other_account = join_path(known(FOLDERID_UserProfiles), "velmora-other-account");
    const bool linked = test::make_unix_symlink(windows, temp / "to-windows") &&
                        test::make_unix_symlink(program_files, temp / "to-program-files") &&
                        test::make_unix_symlink(known(FOLDERID_Public), temp / "to-public");
    ASSERT_TRUE(linked) << "links are made from the Linux side under Wine";

    // A link or alias is judged by the folder it leads to, including for a part that does not
    // exist yet: to-windows\Not Yet counts as below Windows, while Tamrik Launcher below the
    // Program Files link is accepted. Public lies among the profiles, yet a folder below it is
    // accepted both directly and through its link.
    const std::pair<std::string, bool> cases[] = {
        {alias, true},
        {alias + "\\", true},
        {temp / "to-windows", true},
        {temp / "to-windows\\Not Yet", true},
        {temp / "to-program-files", true},
        {volume, true},
        {volume + windows.substr(3), true},
        {volume + windows.substr(3) + "\\Not Yet", true},
        {other_account, true},
        {join_path(other_account, "Games\\Tamrik Launcher"), true},
        {join_path(alias, "Tamrik Launcher"), false},
        {temp / "to-program-files\\Tamrik Launcher", false},
        {temp / "to-public\\Games\\Tamrik Launcher", false},
        {join_path(known(FOLDERID_Public), "Games\\Tamrik Launcher"), false},
        {volume + "Games\\Tamrik Launcher", false},
        {temp / "Games", false},
    };
    for (const auto& [path, refused] : cases) {
        EXPECT_EQ(is_refused_install_folder(path), refused) << path;
        // The wizard's Options page asks the same.
        EXPECT_EQ(folder_text_is_refused("  " + path + " "), refused) << path;
    }
}

// A folder not made yet is resolved through the part that is there.
TEST(KnownFoldersTests, TheExistingPartOfAFolderIsResolvedAndTheRestKept) {
    const std::string program_files = known(FOLDERID_ProgramFiles);
    // The alias exists and becomes the long Program Files path, then the two missing names are
    // appended unchanged. The result is searched for because the list may hold other forms too.
    const auto forms = resolved_forms(short_name(program_files) + "\\Not Yet\\There");
    EXPECT_NE(std::find(forms.begin(), forms.end(), program_files + "\\Not Yet\\There"), forms.end())
        << testing::PrintToString(forms);
    // With no part that exists there is nothing to resolve, so the list is empty; this relies on
    // the machine having no drive Q.
    EXPECT_EQ(resolved_forms("Q:\\Not\\There"), std::vector<std::string>{});
}

// A substituted drive ("subst S: C:\Windows") is known only by the system's
// device names: Wine shows such a drive as a volume of its own, so the
// system's answer is given here.
TEST(KnownFoldersTests, APathOnADriveSubstitutedForARefusedFolderIsRefused) {
    const std::string windows = known(FOLDERID_Windows);
    test::TempFolder temp;
    const auto substituted_for = [](std::string folder) {
        return [folder](std::string_view drive) -> std::optional<std::string> {
            if (equal_ignoring_ascii_case(drive, "S:")) return "\\??\\" + folder;
            return query_dos_device(drive);
        };
    };
    // Through the substitution this becomes the Windows folder followed by \Temp\Tamrik Launcher,
    // which is below a refused folder.
    EXPECT_TRUE(is_refused_install_folder("S:\\Temp\\Tamrik Launcher", substituted_for(windows)));
    EXPECT_TRUE(is_refused_install_folder("S:\\", substituted_for(temp.path())));
    EXPECT_FALSE(is_refused_install_folder("S:\\Tamrik Launcher", substituted_for(temp.path())));
    const auto forms = resolved_forms("S:\\Temp\\Tamrik Launcher", substituted_for(windows));
    EXPECT_NE(std::find(forms.begin(), forms.end(), windows + "\\Temp\\Tamrik Launcher"), forms.end())
        << testing::PrintToString(forms);
}

}  // namespace
}  // namespace tamrik
