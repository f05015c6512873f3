// Which entry names may be written below the target folder.
#include "engine/safe_path.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::string_literals;

// The s suffix matters: as plain C strings, "a\0b" would be cut to "a", which is a valid name.
// "sub/../../x" goes one level down and then two up, so it ends above the folder.
TEST(SafePathTests, NamesThatWouldLeaveTheFolderHaveNone) {
    for (const std::string& name :
         {"../x"s, "a/../../x"s, "a\\..\\..\\x"s, "./../x"s, ".."s, "sub/.."s + "/../x",
          "/x"s, "\\x"s, "//server/share/x"s, "\\\\server\\share\\x"s, "\\\\?\\C:\\x"s,
          "C:/x"s, "C:x"s, "c:\\x"s, "z:"s, "a:b"s, "a\0b"s, "x\0"s, "\0"s})
        EXPECT_EQ(safe_relative_path(name), std::nullopt) << name;
}

// Steps upwards are fine as long as the path never climbs above its start: "a/b/../../x" goes down
// two, up two and down one. The name comes back unchanged, not simplified.
TEST(SafePathTests, NamesInsideTheFolderAreKeptAsWritten) {
    for (const std::string& name :
         {"x"s, "VelmoraLauncher.exe"s, "sub/"s, "sub\\"s, "sub/deeper/file.bin"s,
          "sub\\deeper\\file.bin"s, "a/../x"s, "a/b/../../x"s, "./x"s, "a/./b"s, "a//b"s,
          "..x"s, "x.."s, "1:x"s, "Вельмора/сохранение.dat"s})
        EXPECT_EQ(safe_relative_path(name), name) << name;
}

// Windows opens these as devices wherever they stand: the data would go to a
// serial port or nowhere, not into the folder.
TEST(SafePathTests, DeviceNamesHaveNone) {
    // Any part of the path counts, in any letter case, and an extension or spaces after the device
    // name do not help: "COM1 .log" is still COM1.
    for (const std::string& name :
         {"NUL"s, "nul"s, "CON"s, "PRN"s, "AUX"s, "COM1"s, "com9"s, "LPT1"s, "COM0"s, "CONIN$"s,
          "CONOUT$"s, "NUL.txt"s, "aux.tar.gz"s, "COM1 "s, "COM1 .log"s, "LPT2:"s, "sub/NUL"s,
          "sub\\com3.bin"s, "NUL/x"s, "COM\xC2\xB9"s, "lpt\xC2\xB3.txt"s})
        EXPECT_EQ(safe_relative_path(name), std::nullopt) << name;
    // Near misses stay usable, since the whole name must match: "COM10" has one digit too many and
    // "COM" has none.
    for (const std::string& name :
         {"NULL"s, "CONSOLE.txt"s, "COM10"s, "LPT"s, "COM"s, "xcon"s, "aux_"s, "nul_x/a"s,
          "sub/CONFIG.SYS"s, "COMA"s})
        EXPECT_EQ(safe_relative_path(name), name) << name;
}

TEST(SafePathTests, FolderEntriesEndWithASeparator) {
    EXPECT_TRUE(is_folder_entry_name("sub/"));
    EXPECT_TRUE(is_folder_entry_name("sub\\"));
    EXPECT_TRUE(is_folder_entry_name("sub/deeper/"));
    EXPECT_FALSE(is_folder_entry_name("sub"));
    EXPECT_FALSE(is_folder_entry_name("sub/file"));
    EXPECT_FALSE(is_folder_entry_name(""));
}

}  // namespace
}  // namespace tamrik
