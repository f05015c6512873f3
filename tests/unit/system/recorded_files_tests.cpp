// Removing what an installation record lists, on real folders: a hostile or
// confused record never reaches anything outside the install folder, user
// data stays, and a folder swapped for a link while the removal runs is not
// followed.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "folder_tree.h"
#include "setup/extraction.h"
#include "system/error_text.h"
#include "system/install_folder.h"
#include "system/recorded_files.h"
#include "temp_folder.h"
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

const Tree INSTALLED = {
    {"VelmoraLauncher.exe", "launcher"}, {"uninstall.exe", "uninstaller"}, {"game/", ""},
    {"game\\save.dat", "save"},          {"screenshots/", ""},            {"logs/", ""},
    {"notes.txt", "the user's own"},
};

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
        std::erase_if(tree, [](const auto& item) { return item.first.starts_with("install"); });
        return tree;
    }

    InstallFolder opened() {
        auto folder = InstallFolder::open(target_);
        EXPECT_TRUE(folder) << target_;
        return std::move(*folder);
    }

    test::TempFolder sandbox_;
    const std::string target_ = sandbox_ / "install";
};

TEST_F(RecordedRemovalTests, AHostileRecordReachesNothingOutsideTheFolder) {
    const bool linked = test::make_unix_symlink(sandbox_ / "Documents", target_ + "\\linked");
    std::string text = "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\n";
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

    for (const UserData mode : {UserData::Untouched, UserData::EmptyFoldersGo}) {
        auto folder = opened();
        const TargetState state = inspect_target(folder);
        ASSERT_TRUE(state.record);
        remove_recorded_entries(folder, state.record->entries, mode);
        EXPECT_EQ(outside_now(), OUTSIDE);
        Tree left = read_tree(target_);
        left.erase("linked@");
        left.erase(std::string(INSTALL_RECORD_NAME));
        Tree expected = INSTALLED;
        expected.erase("VelmoraLauncher.exe");  // the one plain entry
        EXPECT_EQ(left, expected);
    }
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
    auto folder = opened();
    const auto record = read_install_record(folder);
    ASSERT_TRUE(record);

    remove_recorded_entries(folder, record->entries, UserData::Untouched);
    Tree left = read_tree(target_);
    left.erase(std::string(INSTALL_RECORD_NAME));
    EXPECT_EQ(left, (Tree{{"game/", ""}, {"game\\save.dat", "save"}, {"screenshots/", ""},
                          {"logs/", ""}, {"notes.txt", "the user's own"}}));

    const auto stayed = remove_recorded_entries(folder, record->entries, UserData::EmptyFoldersGo);
    EXPECT_TRUE(stayed.empty());
    left = read_tree(target_);
    left.erase(std::string(INSTALL_RECORD_NAME));
    EXPECT_EQ(left, (Tree{{"game/", ""}, {"game\\save.dat", "save"}, {"notes.txt", "the user's own"}}));
}

// Whatever the record says, a folder where a file is listed is not removed,
// and a listed folder goes only when empty.
TEST_F(RecordedRemovalTests, EntriesOfTheWrongKindAreLeft) {
    make_tree(target_, {{"data/", ""}, {"data\\kept.bin", "k"}, {"empty/", ""}, {"file.bin", "f"}});
    auto folder = opened();
    const auto stayed = remove_recorded_entries(
        folder, {{Kind::File, "data"}, {Kind::Folder, "file.bin"}, {Kind::Folder, "empty"}, {Kind::Folder, "data"}},
        UserData::EmptyFoldersGo);
    ASSERT_EQ(stayed.size(), 1u);
    EXPECT_EQ(stayed[0].path, join_path(target_, "data"));
    const Tree left = read_tree(target_);
    EXPECT_TRUE(left.contains("data\\kept.bin"));
    EXPECT_TRUE(left.contains("file.bin"));
    EXPECT_FALSE(left.contains("empty/"));
}

// Another account swaps the install folder for a link after the run opened
// it. Windows refuses to rename the held folder; from the Linux side, which
// Wine's sharing rules do not stop, the swap succeeds, and the removal and
// the record writing still change nothing behind the link (under Wine they
// may fail inside the moved folder, which is this run's own business).
TEST_F(RecordedRemovalTests, TheFolderSwappedForALinkAfterOpeningRedirectsNothing) {
    const std::vector<RecordedEntry> entries = {{Kind::File, "VelmoraLauncher.exe"},
                                                {Kind::File, "uninstall.exe"},
                                                {Kind::File, "game\\save.dat"},
                                                {Kind::Folder, "screenshots"},
                                                {Kind::Folder, "logs"}};
    write_record(format_install_record({"1.0.5", entries}));
    const Tree decoy = {{"VelmoraLauncher.exe", "someone's"}, {"uninstall.exe", "someone's"},
                        {"screenshots/", ""}, {"logs/", ""}};
    make_tree(sandbox_ / "decoy", decoy);
    auto folder = opened();

    EXPECT_FALSE(MoveFileW(to_wide(target_).c_str(), to_wide(sandbox_ / "elsewhere").c_str()));
    const auto unix_target = test::unix_path(target_);
    const auto unix_moved = test::unix_path(sandbox_ / "moved");
    if (!unix_target || !unix_moved || !test::run_unix_program("/bin/mv", {*unix_target, *unix_moved}) ||
        !test::make_unix_symlink(sandbox_ / "decoy", target_))
        GTEST_SKIP() << "the folder cannot be swapped from the Linux side here";

    (void)remove_recorded_entries(folder, entries, UserData::EmptyFoldersGo);
    (void)write_install_record(folder, {"1.0.6", {}});
    (void)folder.remove_file(INSTALL_RECORD_NAME);

    EXPECT_EQ(read_tree(sandbox_ / "decoy"), decoy);
    EXPECT_EQ(read_tree(sandbox_ / "moved").count("notes.txt"), 1u);
}

}  // namespace
}  // namespace tamrik
