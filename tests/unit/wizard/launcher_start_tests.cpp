/*
 * Checks how the launcher's path is built from an install folder, and that starting a launcher
 * which is absent, or whose place is taken by a folder, ends in a distinct result type instead of
 * an error that escapes.
 */
#include "system/launcher_start.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"
#include "std_path.h"
#include "common/text.h"

namespace tamrik {
namespace {

TEST(LauncherStart, LauncherPathJoinsTheInstalledFolder) {
    EXPECT_EQ(installed_launcher_path("C:\\Games\\Tamrik Launcher"),
              "C:\\Games\\Tamrik Launcher\\VelmoraLauncher.exe");
    // A drive root already ends in a backslash, so the join must not add a second one.
    EXPECT_EQ(installed_launcher_path("D:\\"), "D:\\VelmoraLauncher.exe");
}

TEST(LauncherStart, MissingLauncherStartsNothing) {
    const test::TempFolder folder;
    EXPECT_TRUE(std::holds_alternative<LauncherMissing>(start_installed_launcher(folder.path())));
    EXPECT_TRUE(std::holds_alternative<LauncherMissing>(
        start_installed_launcher(folder / "not there")));
    launch_installed_launcher(folder.path());  // silent
}

TEST(LauncherStart, AFolderInThePlaceOfTheLauncherFailsToStartQuietly) {
    const test::TempFolder folder;
    // The path now exists, so the expected result moves from LauncherMissing to
    // LauncherStartFailed.
    std::filesystem::create_directory(path_from_utf8(folder / "VelmoraLauncher.exe"));
    EXPECT_TRUE(std::holds_alternative<LauncherStartFailed>(start_installed_launcher(folder.path())));
    launch_installed_launcher(folder.path());  // silent
}

}  // namespace
}  // namespace tamrik
