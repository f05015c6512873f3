// Removal by path outside the install folder (shortcuts, the Start-menu
// folder, the uninstaller's emptied folder): an entry is removed only as
// itself, and a link in its place never carries the removal to what it
// points at.
#include "system/file_removal.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "folder_tree.h"
#include "temp_folder.h"
#include "unix_side.h"

namespace tamrik {
namespace {

using test::make_tree;
using test::read_tree;
using test::TempFolder;
using test::Tree;

TEST(FileRemovalTests, AFolderGoesOnlyWhenEmptyAndAsItself) {
    struct Case {
        const char* name;
        Tree tree;              // below the temporary folder; "folder" is the one asked for
        bool gone;              // what the call says
        Tree after;
    };
    const Tree others = {{"elsewhere/", ""}, {"elsewhere\\keep.txt", "keep"}};
    const Case cases[] = {
        {"empty", {{"folder/", ""}}, true, {}},
        {"holding a file", {{"folder/", ""}, {"folder\\a.lnk", "x"}}, false, {{"folder/", ""}, {"folder\\a.lnk", "x"}}},
        {"holding an empty folder", {{"folder/", ""}, {"folder\\sub/", ""}}, false,
         {{"folder/", ""}, {"folder\\sub/", ""}}},
        {"missing", {}, true, {}},
        {"a file of that name", {{"folder", "not a folder"}}, false, {{"folder", "not a folder"}}},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        make_tree(temp.path(), c.tree);
        make_tree(temp.path(), others);
        EXPECT_EQ(remove_empty_folder(temp / "folder"), c.gone) << c.name;
        Tree expected = c.after;
        expected.insert(others.begin(), others.end());
        EXPECT_EQ(read_tree(temp.path()), expected) << c.name;
    }
}

TEST(FileRemovalTests, ALinkInAFoldersOrAFilesPlaceLeavesWhatItPointsAt) {
    TempFolder temp;
    make_tree(temp.path(), {{"target/", ""}, {"lone.txt", "keep"}});
    if (!test::make_unix_symlink(temp / "target", temp / "folder-link") ||
        !test::make_unix_symlink(temp / "lone.txt", temp / "file-link.lnk"))
        GTEST_SKIP() << "symbolic links cannot be made here";

    // The folder behind the link is empty: still, neither it nor the link goes.
    EXPECT_FALSE(remove_empty_folder(temp / "folder-link"));
    // A file link goes as the link where the system can tell it is one, and
    // is refused where it cannot (Wine shows a Unix link as its target).
    (void)remove_file(temp / "file-link.lnk");
    const Tree left = read_tree(temp.path());
    EXPECT_EQ(left.at("target/"), "");
    EXPECT_EQ(left.at("lone.txt"), "keep");
}

TEST(FileRemovalTests, AFileGoesAndAFolderIsNotAFile) {
    TempFolder temp;
    make_tree(temp.path(), {{"a.lnk", "x"}, {"folder/", ""}});
    EXPECT_TRUE(remove_file(temp / "a.lnk").has_value());
    EXPECT_TRUE(remove_file(temp / "a.lnk").has_value()) << "already gone counts as removed";
    EXPECT_FALSE(remove_file(temp / "folder").has_value());
    EXPECT_EQ(read_tree(temp.path()), (Tree{{"folder/", ""}}));
}

}  // namespace
}  // namespace tamrik
