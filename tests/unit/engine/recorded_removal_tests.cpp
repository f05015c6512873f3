// Removing what an installation record lists, on real folders: a hostile or
// confused record never reaches anything outside the install folder, user
// data stays, and a folder swapped for a link while the removal runs is not
// followed.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/extraction.h"
#include "engine/recorded_files.h"
#include "folder_tree.h"
#include "system/file_removal.h"
#include "temp_folder.h"
#include "text.h"
#include "unix_side.h"

namespace tamrik {
namespace {

using test::make_tree;
using test::read_tree;
using test::Tree;
using Kind = RecordedKind;

// Someone's files beside and above the install folder.
const Tree OUTSIDE = {
    {"outside.txt", "keep"},        {"Documents/", ""},          {"Documents\\precious.txt", "keep me"},
    {"Documents\\sub/", ""},       {"Documents\\sub\\more.txt", "me too"},
    {"Windows/", ""},              {"Windows\\win.ini", "[fonts]"},
};

// In a Tree, a key ending in "/" is a folder and has no content, while the files below it are
// keyed with backslashes. The expected trees in the tests have to follow the same spelling.
const Tree INSTALLED = {
    {"VelmoraLauncher.exe", "launcher"}, {"uninstall.exe", "uninstaller"}, {"game/", ""},
    {"game\\save.dat", "save"},          {"screenshots/", ""},            {"logs/", ""},
    {"notes.txt", "the user's own"},
};

// The install folder lies inside the sandbox, next to the outside files, so a single ".." in a
// record is enough to reach them. Both trees are built anew for every test.
class RecordedRemovalTests : public ::testing::Test {
protected:
    void SetUp() override {
        make_tree(sandbox_.path(), OUTSIDE);
        make_tree(target_, INSTALLED);
    }
    void write_record(const std::string& text) {
        test::write_text(join_path(target_, INSTALL_RECORD_NAME), text);
    }
    Tree outside_now() {
        Tree tree = read_tree(sandbox_.path());
        // Drops the install folder and everything below it by key prefix, so what remains can be
        // compared with OUTSIDE directly. An outside file whose name starts with "install" would
        // be dropped too and go unchecked.
        std::erase_if(tree, [](const auto& item) { return item.first.starts_with("install"); });
        return tree;
    }

    // Must stay declared before target_, whose initializer uses it.
    test::TempFolder sandbox_;
    const std::string target_ = sandbox_ / "install";
};

TEST_F(RecordedRemovalTests, AHostileRecordReachesNothingOutsideTheFolder) {
    const bool linked = test::make_unix_symlink(sandbox_ / "Documents", target_ + "\\linked");
    std::string text = "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\n";
    // Two layers are tried here. Paths with "..", absolute ones, devices and streams are dropped
    // when the record is read. "linked\\precious.txt" and "game\\save.dat" are plain in form, so
    // they pass the reader, and the removal itself has to leave them alone.
    for (const std::string& path :
         {std::string("..\\outside.txt"), std::string("..\\Documents\\precious.txt"), sandbox_ / "outside.txt",
          std::string("C:..\\outside.txt"), std::string("\\\\?\\") + (sandbox_ / "outside.txt"),
          std::string("linked\\precious.txt"), std::string("linked\\sub\\more.txt"), std::string("NUL"),
          std::string("game.\\save.dat"), std::string("game\\save.dat"), std::string("notes.txt:stream")})
        text += "file " + path + "\n";
    for (const std::string& path : {std::string(".."), sandbox_ / "Windows", std::string("linked\\sub"),
                                    std::string("linked"), std::string("..\\Documents\\sub")})
        text += "folder " + path + "\n";
    text += "file VelmoraLauncher.exe\n";
    write_record(text);

    // Both passes work on the same folder, which is not rebuilt in between. The second therefore
    // also meets a listed file, VelmoraLauncher.exe, that is already gone, and it needs the record
    // to have survived the first.
    for (const UserData mode : {UserData::Untouched, UserData::EmptyFoldersGo}) {
        const TargetState state = inspect_target(target_);
        ASSERT_TRUE(state.record);
        if (mode == UserData::Untouched) clean_install_dir(target_, state, {});
        else remove_recorded_entries(target_, state.record->entries, mode);
        EXPECT_EQ(outside_now(), OUTSIDE);
        Tree left = read_tree(target_);
        // Whether the link and the record themselves stay is not judged here, so both are taken
        // out before comparing; erasing an absent key does nothing.
        left.erase("linked@");
        left.erase(std::string(INSTALL_RECORD_NAME));
        Tree expected = INSTALLED;
        expected.erase("VelmoraLauncher.exe");  // the one plain entry
        EXPECT_EQ(left, expected);
    }
    // Skipping comes last so that everything that needs no link has already been checked.
    if (!linked) GTEST_SKIP() << "the link part needs symbolic links";
}

TEST_F(RecordedRemovalTests, UserDataStaysButItsEmptyFoldersGoWithAnUninstall) {
    write_record(format_install_record({"1.0.5",
                                        {{Kind::File, "VelmoraLauncher.exe"},
                                         {Kind::File, "uninstall.exe"},
                                         {Kind::File, "game\\save.dat"},
                                         {Kind::Folder, "game"},
                                         {Kind::Folder, "screenshots"},
                                         {Kind::Folder, "logs"}}}));
    // The entries are read before the first pass and kept for the second, which then does not
    // depend on the record file still being there.
    const auto record = read_install_record(target_);
    ASSERT_TRUE(record);

    // With user data untouched, only the two programs go: the save stays although it is listed,
    // and so do the listed folders, even the empty ones.
    clean_install_dir(target_, inspect_target(target_), {});
    Tree left = read_tree(target_);
    left.erase(std::string(INSTALL_RECORD_NAME));
    EXPECT_EQ(left, (Tree{{"game/", ""}, {"game\\save.dat", "save"}, {"screenshots/", ""},
                          {"logs/", ""}, {"notes.txt", "the user's own"}}));

    // Now "screenshots" and "logs" go because they are empty, while "game" stays for the save it
    // holds. Neither the kept user data nor the programs removed earlier are reported as having
    // stayed.
    const auto stayed = remove_recorded_entries(target_, record->entries, UserData::EmptyFoldersGo);
    EXPECT_TRUE(stayed.empty());
    left = read_tree(target_);
    left.erase(std::string(INSTALL_RECORD_NAME));
    EXPECT_EQ(left, (Tree{{"game/", ""}, {"game\\save.dat", "save"}, {"notes.txt", "the user's own"}}));
}

// Whatever the record says, a folder where a file is listed is not removed,
// and a listed folder goes only when empty.
TEST_F(RecordedRemovalTests, EntriesOfTheWrongKindAreLeft) {
    make_tree(target_, {{"data/", ""}, {"data\\kept.bin", "k"}, {"empty/", ""}, {"file.bin", "f"}});
    const auto stayed = remove_recorded_entries(
        target_, {{Kind::File, "data"}, {Kind::Folder, "file.bin"}, {Kind::Folder, "empty"}, {Kind::Folder, "data"}},
        UserData::EmptyFoldersGo);
    // "data" is listed twice, as a file and as a folder, yet is reported once, by its full path.
    // "file.bin", listed as a folder, stays without being reported.
    ASSERT_EQ(stayed.size(), 1u);
    EXPECT_EQ(stayed[0].path, join_path(target_, "data"));
    const Tree left = read_tree(target_);
    EXPECT_TRUE(left.contains("data\\kept.bin"));
    EXPECT_TRUE(left.contains("file.bin"));
    EXPECT_FALSE(left.contains("empty/"));
}

// A folder swapped for a link between listing its parent and entering it:
// the removal opens each entry inside its already open parent, sees the link
// and never goes through it.
TEST_F(RecordedRemovalTests, AFolderSwappedForALinkDuringRemovalIsNotFollowed) {
    const std::string doomed = target_ + "\\cache";
    make_tree(doomed, {{"sub/", ""}, {"sub\\a.bin", "a"}, {"b.bin", "b"}});
    bool swapped = false;
    set_removal_listing_observer([&](const std::wstring& folder) {
        // Acts once, and only for the folder being removed. The comparison is by text, so the
        // observer must be given the path spelled as in doomed; otherwise no swap happens and the
        // test is skipped. The real folder is moved away first because the link takes over its
        // name.
        if (swapped || folder != to_wide(doomed)) return;
        swapped = MoveFileW(to_wide(doomed + "\\sub").c_str(), to_wide(target_ + "\\moved-sub").c_str()) &&
                  test::make_unix_symlink(sandbox_ / "Documents", doomed + "\\sub");
    });
    remove_tree(doomed);
    // The observer refers to local variables of this test, so it has to be cleared before any
    // return, including the skip below.
    set_removal_listing_observer({});
    if (!swapped) GTEST_SKIP() << "symbolic links cannot be made here";
    EXPECT_EQ(outside_now(), OUTSIDE);
    // The folder moved away was never listed for removal, so it stays.
    EXPECT_EQ(test::read_text(target_ + "\\moved-sub\\a.bin"), "a");
    // Meeting the link does not stop the removal: the file beside it is still deleted.
    EXPECT_FALSE(read_tree(target_).contains("cache\\b.bin"));
}

}  // namespace
}  // namespace tamrik
