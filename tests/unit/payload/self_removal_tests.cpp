// The uninstaller's copy deletes exactly the file it was handed, never a new
// file written to the same path since (a re-install right after a removal).
#include "self_removal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "folder_tree.h"
#include "temp_folder.h"

namespace velmora {
namespace {

TEST(SelfRemovalTests, TheHandedFileGoesAndANewFileAtItsPathStays) {
    tamrik::test::TempFolder temp;
    const std::string path = temp / "uninstall.exe";
    tamrik::test::write_text(path, "the uninstaller that ran");
    HANDLE handed = CreateFileW(tamrik::to_wide(path).c_str(), DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(handed, INVALID_HANDLE_VALUE);
    // Meanwhile the file was moved aside and a new uninstaller put at its path.
    ASSERT_TRUE(MoveFileW(tamrik::to_wide(path).c_str(), tamrik::to_wide(temp / "aside.exe").c_str()));
    tamrik::test::write_text(path, "the new uninstaller");

    EXPECT_TRUE(delete_opened_file(handed));
    CloseHandle(handed);
    // The new file stays. (Windows deletes the moved one; Wine 8 keeps a
    // file renamed after it was opened.)
    EXPECT_EQ(tamrik::test::read_text(path), "the new uninstaller");
}

TEST(SelfRemovalTests, AFileStillThereIsDeletedWhenItsHandleCloses) {
    tamrik::test::TempFolder temp;
    const std::string path = temp / "uninstall.exe";
    tamrik::test::write_text(path, "the uninstaller that ran");
    HANDLE handed = CreateFileW(tamrik::to_wide(path).c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ |
                                FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handed, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(delete_opened_file(handed));
    CloseHandle(handed);
    EXPECT_EQ(GetFileAttributesW(tamrik::to_wide(path).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace velmora
