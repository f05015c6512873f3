// Which entry names may be written below the target folder.
#include "engine/safe_path.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::string_literals;

TEST(SafePathTests, NamesThatWouldLeaveTheFolderHaveNone) {
    for (const std::string& name :
         {"../x"s, "a/../../x"s, "a\\..\\..\\x"s, "./../x"s, ".."s, "sub/.."s + "/../x",
          "/x"s, "\\x"s, "//server/share/x"s, "\\\\server\\share\\x"s, "\\\\?\\C:\\x"s,
          "C:/x"s, "C:x"s, "c:\\x"s, "z:"s, "a:b"s, "a\0b"s, "x\0"s, "\0"s})
        EXPECT_EQ(safe_relative_path(name), std::nullopt) << name;
}

TEST(SafePathTests, NamesInsideTheFolderAreKeptAsWritten) {
    for (const std::string& name :
         {"x"s, "VelmoraLauncher.exe"s, "sub/"s, "sub\\"s, "sub/deeper/file.bin"s,
          "sub\\deeper\\file.bin"s, "a/../x"s, "a/b/../../x"s, "./x"s, "a/./b"s, "a//b"s,
          "..x"s, "x.."s, "1:x"s, "Вельмора/сохранение.dat"s})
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
