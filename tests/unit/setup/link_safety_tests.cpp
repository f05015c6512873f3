// Links inside an install folder that point at someone's files outside it:
// cleaning with overwrite, the rollback of a failed extraction and the
// extraction itself remove or pass by the links and never touch, truncate or
// delete what is behind them. A preserved name that is a link stays as it is.
// Real links under Wine are Linux symbolic links made on the Linux side:
// Windows programs see a folder link as a reparse point and a file link as a
// plain file. Wine 8 makes no others: CreateSymbolicLinkW reports success and
// creates nothing, and setting a junction's reparse point fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "common/text.h"
#include "folder_tree.h"
#include "setup/extraction.h"
#include "system/error_text.h"
#include "system/recorded_files.h"
#include "temp_folder.h"
#include "unix_side.h"
#include "zip_fixture.h"

namespace tamrik {
namespace {

using test::path_exists;
using test::Bytes;
using test::Method;
using test::ZipFixture;
using test::Tree;
using test::make_tree;
using test::read_text;
using test::read_tree;
using test::write_text;


// Someone's files outside the install folder, reached through links in it.
const Tree USER_FILES = {
    {"Documents/", ""},          {"Documents\\precious.txt", "keep me"},
    {"Documents\\sub/", ""},     {"Documents\\sub\\more.txt", "me too"},
    {"lone.txt", "keep this file"}, {"saves/", ""}, {"saves\\slot1.sav", "a save"},
};

const Tree EARLIER_INSTALLATION = {
    {"VelmoraLauncher.exe", "old launcher"}, {"uninstall.exe", "old uninstaller"},
    {"old.dll", "dll"},      {"cache/", ""},   {"cache\\deep/", ""},
    {"cache\\deep\\f.bin", "f"}, {"logs/", ""}, {"logs\\today.log", "log"},
};

const std::string LAUNCHER = test::noisy_text(30'000, 3);
const std::string UNINSTALLER = test::noisy_text(20'000, 4);

// The files installed as the pipeline installs them, with overwrite.
Result<void, InstallError> install(const std::string& target, const Bytes& bytes) {
    ExtractionJournal journal;
    auto opened = open_target_dir(target, true);
    if (!opened) return std::unexpected(opened.error());
    InstallFolder& folder = opened->folder;
    const TargetState& before = opened->before;
    auto archive = ZipArchive::open_memory(bytes);
    if (!archive) return std::unexpected(InstallError{archive.error()});
    const std::vector<RecordedEntry> payload = payload_entries(*archive);
    auto installed = install_files(*archive, folder, before, payload, [](InstallEvent) {}, journal);
    if (installed) {
        discard_replaced_files(folder, journal);
        if (before.existed_before) clean_obsolete_entries(folder, before, payload);
    }
    return installed;
}

Bytes product() {
    return ZipFixture().file("VelmoraLauncher.exe", LAUNCHER).file("uninstall.exe", UNINSTALLER).bytes();
}

// The second entry's data does not match its CRC: the extraction fails after
// the first file and is rolled back.
Bytes failing_product() {
    Bytes bytes = ZipFixture()
                      .file("VelmoraLauncher.exe", LAUNCHER)
                      .file("uninstall.exe", "uninstaller data", Method::Store)
                      .bytes();
    test::replace_bytes(bytes, "uninstaller data", "uninstaller DATA");
    return bytes;
}

class LinkSafetyTests : public ::testing::Test {
protected:
    void SetUp() override {
        make_tree(user_, USER_FILES);
        make_tree(target_, EARLIER_INSTALLATION);
        // A record that lists the earlier files, the links that tests make and
        // what lies behind them: cleaning must still remove no more than
        // what is really inside the folder.
        InstallRecord record{"1.0.4", {}};
        for (const char* file : {"VelmoraLauncher.exe", "uninstall.exe", "old.dll", "cache\\deep\\f.bin",
                                 "linked-file.txt", "linked-folder\\precious.txt",
                                 "cache\\deep\\inner-link\\sub\\more.txt", "Version.TXT", "game\\slot1.sav"})
            record.entries.push_back({RecordedKind::File, file});
        for (const char* folder : {"cache", "cache\\deep", "cache\\deep\\inner-link", "linked-folder",
                                   "linked-folder\\sub", "game"})
            record.entries.push_back({RecordedKind::Folder, folder});
        auto folder = InstallFolder::open(target_);
        ASSERT_TRUE(folder);
        ASSERT_TRUE(write_install_record(*folder, record));
    }

    // A link at `relative` below the install folder to `to` below the user's.
    void link(const std::string& relative, const std::string& to) {
        if (!test::make_unix_symlink(join_path(user_, to), join_path(target_, relative)))
            GTEST_SKIP() << "symbolic links cannot be made here";
    }

    // The user's files are all there with their contents.
    void expect_user_files_intact() { EXPECT_EQ(read_tree(user_), USER_FILES); }

    test::TempFolder temp_;
    const std::string user_ = temp_ / "user";
    const std::string target_ = temp_ / "Velmora";
};

const Tree PRODUCT = {{"VelmoraLauncher.exe", LAUNCHER}, {"uninstall.exe", UNINSTALLER}};

// What the install folder may still hold of links that are not preserved:
// Windows removes them; Wine cannot remove a link without touching what is
// behind it, so there they are left, never followed.
Tree without_links_left(Tree tree, std::initializer_list<const char*> links) {
    for (const char* link : links) {
        tree.erase(std::string(link) + "@");  // a folder link
        tree.erase(link);                     // a file link, which Wine shows as a file
    }
    return tree;
}

TEST_F(LinkSafetyTests, CleaningAndRollbackNeverFollowALink) {
    link("linked-folder", "Documents");
    link("cache\\deep\\inner-link", "Documents");
    link("linked-file.txt", "lone.txt");
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "rolled back" : "installed");
        const auto result = install(target_, fails ? failing_product() : product());
        EXPECT_EQ(result.has_value(), !fails);
        expect_user_files_intact();
        Tree left = without_links_left(read_tree(target_), {"linked-folder", "linked-file.txt",
                                                             "cache\\deep\\inner-link"});
        left.erase("cache/");
        left.erase("cache\\deep/");
        left.erase("velmora-install.record");
        // Installed: the new files, the data folders, and of the earlier
        // installation only what the user made. Rolled back: the folder as
        // the installation before left it.
        Tree expected = {{"logs/", ""}, {"logs\\today.log", "log"}, {"game/", ""}, {"screenshots/", ""}};
        expected.insert(PRODUCT.begin(), PRODUCT.end());
        EXPECT_EQ(left, expected);
    }
}

TEST_F(LinkSafetyTests, APreservedNameThatIsALinkIsKeptAsItIs) {
    link("game", "saves");
    link("Version.TXT", "lone.txt");
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "rolled back" : "installed");
        install(target_, fails ? failing_product() : product());
        expect_user_files_intact();
        const Tree left = read_tree(target_);
        EXPECT_TRUE(left.contains("game@"));
        EXPECT_EQ(read_text(target_ + "\\game\\slot1.sav"), "a save");
        EXPECT_EQ(read_text(target_ + "\\Version.TXT"), "keep this file");
    }
}

// A link that has the name of a payload file: installing must not write
// through it into the file it points at.
TEST_F(LinkSafetyTests, ALinkNamedLikeAPayloadFileIsNotWrittenThrough) {
    DeleteFileW(to_wide(join_path(target_, "VelmoraLauncher.exe")).c_str());
    link("VelmoraLauncher.exe", "lone.txt");
    const auto result = install(target_, product());
    ASSERT_FALSE(result);
    EXPECT_EQ(error_text(result.error()),
              "io: not written through a link: " + join_path(target_, "VelmoraLauncher.exe"));
    expect_user_files_intact();
}

// A hostile archive with an entry below a preserved link would write into the
// folder behind it.
TEST_F(LinkSafetyTests, AnEntryBelowALinkIsNotWrittenThroughIt) {
    link("game", "saves");
    const Bytes bytes = ZipFixture()
                            .file("VelmoraLauncher.exe", LAUNCHER)
                            .file("game/slot1.sav", "overwritten")
                            .file("game/planted.txt", "planted")
                            .folder("game/new-folder/")
                            .bytes();
    const auto result = install(target_, bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(error_text(result.error()), "io: not written through a link: " + target_ + "\\game/slot1.sav");
    expect_user_files_intact();
    EXPECT_EQ(read_text(target_ + "\\game\\slot1.sav"), "a save");
}

}  // namespace
}  // namespace tamrik
