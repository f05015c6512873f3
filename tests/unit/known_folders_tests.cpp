// The refused install folders as this system names them.
#include "system/known_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "known_folder_path.h"
#include "text.h"

namespace tamrik {
namespace {

std::string known(REFKNOWNFOLDERID id) { return test::known_folder_path(id); }

TEST(KnownFoldersTests, TheSystemsOwnFoldersAreRefused) {
    const std::string windows = known(FOLDERID_Windows);
    const std::string profile = known(FOLDERID_Profile);
    // A folder is recognised however it is spelled: "c:" lacks its separator, and substr(3) cuts
    // off the "C:\\" so that "C:\\Windows\\..\\Windows" leads back to the same place. Below
    // Windows, deeper paths are refused too.
    for (const std::string& path :
         {std::string("C:\\"), std::string("c:"), windows, join_path(windows, "system32\\x"),
          windows + "\\..\\" + windows.substr(3), known(FOLDERID_ProgramFiles), known(FOLDERID_ProgramData),
          profile, known(FOLDERID_Desktop), known(FOLDERID_Documents), known(FOLDERID_Downloads),
          join_path(profile, "AppData"), known(FOLDERID_RoamingAppData), known(FOLDERID_Programs)})
        EXPECT_TRUE(is_refused_install_folder(path)) << path;
    // Program Files, the profile and Documents are refused only as themselves; a folder of one's
    // own inside them is allowed, unlike one inside Windows.
    for (const std::string& path :
         {join_path(known(FOLDERID_ProgramFiles), "Tamrik Launcher"), std::string("C:\\Games\\Tamrik Launcher"),
          join_path(profile, "Games\\Tamrik Launcher"), join_path(known(FOLDERID_Documents), "Velmora")})
        EXPECT_FALSE(is_refused_install_folder(path)) << path;
}

}  // namespace
}  // namespace tamrik
