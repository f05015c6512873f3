// The install folder held by handle: which folders it opens, and that a name
// another account planted in it (a link, a second name of another file, a
// file held open) never carries a write or a removal anywhere else.
#include "system/install_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "folder_tree.h"
#include "system/error_text.h"
#include "temp_folder.h"
#include "unix_side.h"

namespace tamrik {
namespace {

using test::read_text;
using test::TempFolder;
using test::write_text;

std::string short_form(const std::string& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetShortPathNameW(to_wide(path).c_str(), buffer, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? path : to_utf8(std::wstring_view(buffer, n));
}

Result<void, OsError> write_new(InstallFolder& folder, std::string_view relative, std::string_view text) {
    auto file = folder.create_new_file(relative);
    if (!file) return std::unexpected(file.error());
    return file->write_all(std::as_bytes(std::span(text.data(), text.size())));
}

TEST(InstallFolderTests, OpensTheFolderItselfAndRefusesOneReachedThroughALink) {
    TempFolder temp;
    write_text(temp / "Real Folder\\inside\\file.txt", "x");
    const bool linked = test::make_unix_symlink(temp / "Real Folder", temp / "link");
    const std::string real = temp / "Real Folder";
    struct Case {
        std::string path;
        bool opens;
    };
    std::vector<Case> cases = {
        {real, true},
        {real + "\\", true},
        {temp / "Real Folder/inside", true},
        {short_form(real), true},
        {temp / "missing", false},
        {real + "\\inside\\file.txt", false},
    };
    if (linked) {
        cases.push_back({temp / "link", false});
        cases.push_back({temp / "link\\inside", false});
    }
    for (const Case& c : cases) {
        const auto folder = InstallFolder::open(c.path);
        EXPECT_EQ(folder.has_value(), c.opens) << c.path;
    }
    if (!linked) GTEST_SKIP() << "the link cases need symbolic links";
}

// A leftover under the name of a temporary file: a second name of a file
// outside loses only that name; a file held open without delete sharing, or a
// link the system shows as a plain file, stops the write with nothing changed.
TEST(InstallFolderTests, ANewFileNeverWritesThroughWhatHadItsName) {
    TempFolder temp;
    write_text(temp / "outside.txt", "precious");
    write_text(temp / "install\\keep.txt", "keep");
    ASSERT_TRUE(CreateHardLinkW(to_wide(temp / "install\\hard.tamrik-new").c_str(),
                                to_wide(temp / "outside.txt").c_str(), nullptr));
    auto folder = InstallFolder::open(temp / "install");
    ASSERT_TRUE(folder);

    ASSERT_TRUE(write_new(*folder, "hard.tamrik-new", "new bytes"));
    EXPECT_EQ(read_text(temp / "outside.txt"), "precious");
    EXPECT_EQ(read_text(temp / "install\\hard.tamrik-new"), "new bytes");

    write_text(temp / "install\\held.tamrik-new", "held");
    const HANDLE held = CreateFileW(to_wide(temp / "install\\held.tamrik-new").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(write_new(*folder, "held.tamrik-new", "new bytes"));
    CloseHandle(held);
    EXPECT_EQ(read_text(temp / "install\\held.tamrik-new"), "held");

    if (!test::make_unix_symlink(temp / "outside.txt", temp / "install\\linked.tamrik-new"))
        GTEST_SKIP() << "the link case needs symbolic links";
    EXPECT_FALSE(write_new(*folder, "linked.tamrik-new", "new bytes"));
    EXPECT_EQ(read_text(temp / "outside.txt"), "precious");
}

// Renaming into place and keeping a second name go by the open folder too.
TEST(InstallFolderTests, PlacesAFileItWroteAndKeepsTheOneItReplaces) {
    TempFolder temp;
    write_text(temp / "install\\app.exe", "old");
    auto folder = InstallFolder::open(temp / "install");
    ASSERT_TRUE(folder);
    {
        auto file = folder->create_new_file("app.exe.tamrik-new");
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write_all(std::as_bytes(std::span("new", 3))));
        ASSERT_TRUE(folder->add_second_name("app.exe", "app.exe.tamrik-old"));
        ASSERT_TRUE(folder->place(*file, "app.exe"));
    }
    EXPECT_EQ(read_text(temp / "install\\app.exe"), "new");
    EXPECT_EQ(read_text(temp / "install\\app.exe.tamrik-old"), "old");
    EXPECT_EQ(folder->kind_of("app.exe.tamrik-new"), EntryKind::Missing);
    ASSERT_TRUE(folder->rename("app.exe.tamrik-old", "app.exe"));
    EXPECT_EQ(read_text(temp / "install\\app.exe"), "old");
}

}  // namespace
}  // namespace tamrik
