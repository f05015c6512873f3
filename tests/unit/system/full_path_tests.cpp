// Paths as Windows resolves them: how the installer and the uninstaller
// recognise a folder in the uninstall entry and in shortcut targets.
#include <gtest/gtest.h>

#include "common/text.h"
#include "system/full_path.h"

namespace tamrik {
namespace {

TEST(FullPathTests, SameFolderToleratesCaseSeparatorsAndTrailingBackslashes) {
    const std::string folder = "C:\\Игры\\Вельмора";
    for (const std::string spelling : {"C:\\Игры\\Вельмора", "C:\\Игры\\Вельмора\\", "c:\\ИГРЫ\\вельмора",
                                       "C:/Игры/Вельмора/", "C:\\Игры\\.\\Вельмора", "C:\\Игры\\game\\..\\Вельмора",
                                       "\\\\?\\C:\\Игры\\Вельмора"})
        EXPECT_TRUE(same_path(spelling, folder)) << spelling;
    // The first of these begins with the folder's whole text, so comparing only that many
    // characters would wrongly match it.
    for (const std::string other : {"C:\\Игры\\Вельмора2", "C:\\Игры", "C:\\Игры\\Вельмора\\game", "D:\\Игры\\Вельмора",
                                    "C:\\Игры\\Вельмора Лаунчер", ""})
        EXPECT_FALSE(same_path(other, folder)) << other;
    // An empty path equals nothing, not even another empty one.
    EXPECT_FALSE(same_path("", ""));
}

TEST(FullPathTests, InsideMeansBelowTheFolder) {
    const std::string folder = "C:\\Games\\Velmora\\";
    for (const std::string inside : {"C:\\Games\\Velmora\\VelmoraLauncher.exe", "c:/games/velmora/game/x.exe",
                                     "C:\\GAMES\\VELMORA\\uninstall.exe"})
        EXPECT_TRUE(is_inside_folder(inside, folder)) << inside;
    // The folder is not inside itself, with or without its trailing backslash. Velmora2 and
    // VelmoraLauncher.exe share its text but not the separator after it, and the .. entry resolves
    // to C:\Games\a.exe.
    for (const std::string outside : {"C:\\Games\\Velmora", "C:\\Games\\Velmora\\", "C:\\Games\\Velmora2\\a.exe",
                                      "C:\\Games\\VelmoraLauncher.exe", "C:\\Games\\Velmora\\..\\a.exe", ""})
        EXPECT_FALSE(is_inside_folder(outside, folder)) << outside;
    // A drive root already ends in its backslash, so adding another before comparing would miss
    // this file.
    EXPECT_TRUE(is_inside_folder("C:\\a.exe", "C:\\"));
}

TEST(FullPathTests, ParentFolderOfAProgramPath) {
    // The root keeps its backslash, since C: alone means the current folder of that drive. A bare
    // file name has no parent to give.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Games\\Velmora\\uninstall.exe", "C:\\Games\\Velmora"},
        {"C:\\uninstall.exe", "C:\\"},
        {"\\\\server\\share\\v\\uninstall.exe", "\\\\server\\share\\v"},
        {"uninstall.exe", ""},
    };
    for (const auto& [path, parent] : cases) EXPECT_EQ(parent_path(path), parent) << path;
}

}  // namespace
}  // namespace tamrik
