// Preparing the target folder, cleaning an earlier installation, extracting
// and rolling back, on real folders of the prefix.
#include "setup/extraction.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "common/text.h"
#include "folder_tree.h"
#include "std_path.h"
#include "system/error_text.h"
#include "system/recorded_files.h"
#include "temp_folder.h"
#include "unix_side.h"
#include "zip_fixture.h"

namespace tamrik {
namespace {

using test::path_exists;
using test::Method;
using test::TempFolder;
using test::ZipFixture;
namespace fs = std::filesystem;

using test::Tree;
using test::make_tree;
using test::read_text;
using test::write_text;

// What is below root, nested names joined with "/"; nothing when root is missing.
std::optional<Tree> read_tree(const std::string& root) { return test::read_tree_if_exists(root, '/'); }

struct Recorder {
    std::vector<InstallEvent> events;
    ProgressSink sink() {
        return [this](InstallEvent e) { events.push_back(e); };
    }
};

std::vector<InstallEvent> extracting(std::initializer_list<std::uint64_t> done, std::uint64_t total) {
    std::vector<InstallEvent> events;
    for (const auto d : done) events.push_back(InstallEvent::extracting(d, total));
    return events;
}

struct Outcome {
    TargetState before;
    Result<void, InstallError> result;
    std::vector<InstallEvent> events;
};

// One installation's files as the pipeline installs them (install_files,
// then on success the earlier installation's obsolete entries go and the
// replaced files are discarded), on a given archive. `meanwhile` runs once the
// folder is open, before anything is written: another program spoiling it.
Outcome install(const std::string& target, const test::Bytes& bytes, bool overwrite = true,
            const std::function<void()>& meanwhile = {}) {
    Outcome run;
    ExtractionJournal journal;
    auto opened = open_target_dir(target, overwrite);
    if (!opened) {
        run.before = inspect_target(target);
        run.result = std::unexpected(opened.error());
        return run;
    }
    InstallFolder& folder = opened->folder;
    run.before = opened->before;
    auto archive = ZipArchive::open_memory(bytes);
    if (!archive) {
        run.result = std::unexpected(InstallError{archive.error()});
        return run;
    }
    const std::vector<RecordedEntry> payload = payload_entries(*archive);
    if (meanwhile) meanwhile();
    Recorder recorder;
    run.result = install_files(*archive, folder, run.before, payload, recorder.sink(), journal);
    if (run.result) {
        discard_replaced_files(folder, journal);
        if (run.before.existed_before && overwrite) clean_obsolete_entries(folder, run.before, payload);
    }
    run.events = recorder.events;
    return run;
}

const std::string LAUNCHER = test::noisy_text(50'000, 1);
const std::string UNINSTALLER = test::noisy_text(30'000, 2);

test::Bytes product_archive() {
    return ZipFixture().file("VelmoraLauncher.exe", LAUNCHER).file("uninstall.exe", UNINSTALLER).bytes();
}

const Tree PRODUCT_FILES = {{"VelmoraLauncher.exe", LAUNCHER}, {"uninstall.exe", UNINSTALLER}};
// Made after the files, where the folder has none of these names yet.
const Tree DATA_FOLDERS = {{"game/", ""}, {"screenshots/", ""}};

Tree merged(Tree a, const Tree& b) {
    for (const auto& [k, v] : b) a[k] = v;
    return a;
}

Tree without(Tree a, std::initializer_list<const char*> names) {
    for (const char* name : names) a.erase(name);
    return a;
}

// An earlier installation with user data under preserved names in several
// spellings, and entries that only look like them.
const Tree EARLIER_USER_DATA = {
    {"game/", ""},        {"game/save.dat", "save"},   {"Screenshots/", ""},
    {"Screenshots/a.png", "png"}, {"LOGS/", ""},       {"LOGS/today.log", "log"},
    {"Version.TXT", "1.0.4"},     {"downloads", "a file, not a folder"},
    {"backup/", ""},      {"backup/deep/", ""},        {"backup/deep/old.zip", "zip"},
};
const Tree EARLIER_PROGRAM_FILES = {
    {"VelmoraLauncher.exe", "old launcher, longer than nothing"},
    {"uninstall.exe", "old uninstaller"},
    {"old.dll", "dll"},
    {".hidden", "h"},
    {"cache/", ""},
    {"cache/deep/", ""},
    {"cache/deep/f.bin", "f"},
    {"gamex/", ""},
    {"game.txt", "near miss"},
    {"logs.old", "near miss"},
    {"version.txt.bak", "near miss"},
    {"игра/", ""},
};

// A folder that holds no installation: someone's games, documents or desktop.
const Tree FOREIGN_FILES = {
    {"notes.txt", "my notes"}, {"photos/", ""}, {"photos/a.jpg", "jpg"},
    {"game/", ""},              {"game/other.sav", "another game's save"},
    {"Uninstall.txt", "near miss"},
};

TEST(ExtractionTests, PreservedNamesIgnoreOnlyTheCaseOfAsciiLetters) {
    for (const std::string name : {"game", "GAME", "Game", "screenshots", "ScreenShots", "downloads",
                                   "logs", "LOGS", "backup", "version.txt", "Version.TXT"})
        EXPECT_TRUE(is_preserved_name(name)) << name;
    for (const std::string name : {"", "gam", "games", "game ", " game", "game.txt", "logs.old",
                                   "version", "version.txt.bak", "ｇａｍｅ", "gаme" /* Cyrillic а */})
        EXPECT_FALSE(is_preserved_name(name)) << name;
}

TEST(ExtractionTests, DirIsEmptyCountsOnlyListableFoldersWithAnEntry) {
    TempFolder temp;
    make_tree(temp.path(), {{"empty/", ""}, {"hidden/", ""}, {"hidden/.h", ""}, {"sub/", ""},
                            {"sub/inner/", ""}, {"file.txt", "x"}});
    SetFileAttributesW(to_wide(temp / "hidden\\.h").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const std::pair<std::string, bool> cases[] = {
        {temp / "missing", true}, {temp / "file.txt", true}, {temp / "empty", true},
        {temp / "empty\\", true}, {"", true},                {temp / "hidden", false},
        {temp / "sub", false},    {temp.path(), false},
    };
    for (const auto& [path, empty] : cases) EXPECT_EQ(dir_is_empty(path), empty) << path;
}

TEST(ExtractionTests, PrepareCreatesAcceptsOrRefuses) {
    TempFolder temp;
    make_tree(temp.path(), {{"empty/", ""}, {"full/", ""}, {"full/.hidden", "h"}, {"file", "x"},
                            {"left/", ""}, {"left/GAME/", ""}, {"left/GAME/save.dat", "s"}, {"left/logs", "l"},
                            {"mixed/", ""}, {"mixed/game/", ""}, {"mixed/other.txt", "o"}});
    const Tree before = *read_tree(temp.path());

    EXPECT_TRUE(open_target_dir(temp / "empty", false));
    // What an uninstall leaves, the user data alone, is accepted as it is.
    EXPECT_TRUE(open_target_dir(temp / "left", false));
    EXPECT_FALSE(open_target_dir(temp / "mixed", false));
    EXPECT_TRUE(open_target_dir(temp / "full", true));
    const auto refused = open_target_dir(temp / "full", false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(error_text(refused.error()),
              "target exists and is not empty: " + (temp / "full") + " (use --overwrite)");
    EXPECT_EQ(read_tree(temp.path()), before);  // nothing deleted, also with overwrite

    const auto on_file = open_target_dir(temp / "file", true);
    ASSERT_FALSE(on_file);
    const auto* os = std::get_if<OsError>(&on_file.error().cause);
    ASSERT_NE(os, nullptr);
    EXPECT_TRUE(os->code.has_value());
    EXPECT_TRUE(error_text(on_file.error()).starts_with("io: "));

    EXPECT_TRUE(open_target_dir(temp / "new\\nested/deeper\\", false));
    EXPECT_TRUE(fs::is_directory(path_from_utf8(temp / "new\\nested\\deeper")));
}

TEST(ExtractionTests, ANewFolderGetsBothFilesAndAnEventEach) {
    TempFolder temp;
    const std::string target = temp / "Games\\Tamrik Launcher";
    const Outcome run = install(target, product_archive(), false);
    ASSERT_TRUE(run.result) << error_text(run.result.error());
    EXPECT_FALSE(run.before.existed_before);
    EXPECT_EQ(run.events, extracting({1, 2}, 2));
    EXPECT_EQ(read_tree(target), merged(PRODUCT_FILES, DATA_FOLDERS));
}

TEST(ExtractionTests, UnsafeNamesAreSkippedSilently) {
    TempFolder temp;
    const std::string target = temp / "a\\b\\target";
    const std::vector<std::string> escapes = {temp / "a\\b\\x", temp / "x", "C:\\x", "Z:\\x"};
    for (const auto& path : escapes) ASSERT_FALSE(path_exists(path)) << path;
    const test::Bytes bytes = ZipFixture()
                                  .file("first.bin", "1")
                                  .file("../x", "escape")
                                  .file("a/../../x", "escape")
                                  .file("/x", "escape")
                                  .file("\\x", "escape")
                                  .file("C:/x", "escape")
                                  .file("C:x", "escape")
                                  .folder("sub/")
                                  .file("sub/deeper/file.bin", "deep")
                                  .file("a/../inside.bin", "inside")
                                  .bytes();
    const Outcome run = install(target, bytes, false);
    ASSERT_TRUE(run.result) << error_text(run.result.error());
    EXPECT_EQ(run.events, extracting({1, 8, 9, 10}, 10));
    // "a/.." is resolved by the system before anything is created: no folder a.
    EXPECT_EQ(read_tree(target), merged(Tree{{"first.bin", "1"}, {"sub/", ""}, {"sub/deeper/", ""},
                                             {"sub/deeper/file.bin", "deep"}, {"inside.bin", "inside"}},
                                        DATA_FOLDERS));
    for (const auto& path : escapes) EXPECT_FALSE(path_exists(path)) << path;
}

// An installation of an earlier version wrote no record: only the payload's
// own names are its files, everything else in the folder may be anyone's.
TEST(ExtractionTests, OverwriteOfAnUnrecordedInstallationReplacesOnlyThePayloadsNames) {
    TempFolder temp;
    const std::string target = temp / "Velmora";
    make_tree(target, merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES));
    const Outcome run = install(target, product_archive());
    ASSERT_TRUE(run.result) << error_text(run.result.error());
    EXPECT_TRUE(run.before.unrecorded_installation);
    EXPECT_EQ(run.events, extracting({1, 2}, 2));
    EXPECT_EQ(read_tree(target), merged(merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES), PRODUCT_FILES));
}

TEST(ExtractionTests, OnlyTheLauncherOrARecordMarksAnEarlierInstallation) {
    struct Case {
        const char* name;
        Tree tree;
        bool recorded;
        bool unrecorded;
    };
    const std::string ours = format_install_record({"1.0.4", {{RecordedKind::File, "a.dll"}}});
    std::string other_product = ours;
    other_product.replace(other_product.find("Velmora"), 7, "Another");
    const Case cases[] = {
        {"launcher", {{"VelmoraLauncher.exe", "old"}}, false, true},
        {"launcher in other case", {{"velmoralauncher.EXE", "old"}}, false, true},
        {"another program's uninstaller", {{"uninstall.exe", "old"}, {"old.dll", "x"}}, false, false},
        {"a folder named like the launcher", {{"VelmoraLauncher.exe/", ""}}, false, false},
        {"record", {{"velmora-install.record", ours}}, true, false},
        {"record of another product", {{"velmora-install.record", other_product}}, false, false},
        {"record of another product beside the launcher",
         {{"velmora-install.record", other_product}, {"VelmoraLauncher.exe", "x"}}, false, true},
        {"a folder named like the record", {{"velmora-install.record/", ""}}, false, false},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        make_tree(temp.path(), c.tree);
        const TargetState state = inspect_target(temp.path());
        EXPECT_EQ(state.record.has_value(), c.recorded) << c.name;
        EXPECT_EQ(state.unrecorded_installation, c.unrecorded) << c.name;
    }
}

TEST(ExtractionTests, OverwriteInAForeignFolderKeepsEveryFile) {
    TempFolder temp;
    const std::string target = temp / "Documents";
    make_tree(target, merged(FOREIGN_FILES, {{"readme.txt", "a long text that the archive shortens"}}));
    const test::Bytes bytes = ZipFixture()
                                  .file("VelmoraLauncher.exe", LAUNCHER)
                                  .file("uninstall.exe", UNINSTALLER)
                                  .file("readme.txt", "short")
                                  .bytes();
    const Outcome run = install(target, bytes);
    ASSERT_TRUE(run.result) << error_text(run.result.error());
    EXPECT_FALSE(run.before.held_installation());
    EXPECT_EQ(run.events, extracting({1, 2, 3}, 3));
    // A file the archive names is replaced; nothing else is touched (the
    // missing data folder is made).
    EXPECT_EQ(read_tree(target), merged(merged(FOREIGN_FILES, PRODUCT_FILES),
                                        {{"readme.txt", "short"}, {"screenshots/", ""}}));
}

// A failed extraction, by what the folder held before. The failure is a folder
// standing where the last file must go: every entry is written under its
// temporary name, and putting the last one in place fails.
TEST(ExtractionTests, AFailedWriteRollsBackByWhatTheFolderHeld) {
    const Tree blocking = {{"sub/", ""}, {"sub/deeper/", ""}, {"sub/deeper/uninstall.exe/", ""},
                           {"sub/deeper/uninstall.exe/kept", "k"}};
    struct Case {
        const char* name;
        Tree before;  // empty: the folder does not exist
        Tree spoil;   // made once the folder is open, before anything is written
        std::optional<Tree> after;
    };
    const Case cases[] = {
        {"new folder", {}, {}, std::nullopt},
        // The earlier installation is whole again (its launcher, replaced
        // first, is put back); the blocking folder was made by someone else.
        {"earlier installation", merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES), blocking,
         merged(merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES), blocking)},
        {"foreign folder", merged(FOREIGN_FILES, blocking), {}, merged(FOREIGN_FILES, blocking)},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const std::string target = temp / "parent\\target";
        if (!c.before.empty()) make_tree(target, c.before);
        // Into a new folder the archive blocks itself, with a folder entry first.
        ZipFixture fixture;
        fixture.file("VelmoraLauncher.exe", LAUNCHER);
        if (c.before.empty()) fixture.folder("sub/deeper/uninstall.exe/");
        else fixture.file("new/inner/a.bin", "a");
        const test::Bytes bytes = fixture.file("sub/deeper/uninstall.exe", UNINSTALLER).bytes();

        const Outcome run = install(target, bytes, true, [&] { make_tree(target, c.spoil); });
        ASSERT_FALSE(run.result) << c.name;
        const auto* os = std::get_if<OsError>(&run.result.error().cause);
        ASSERT_NE(os, nullptr) << c.name << ": " << error_text(run.result.error());
        EXPECT_TRUE(os->code.has_value()) << c.name;
        EXPECT_EQ(run.events, extracting({1, 2, 3}, 3)) << c.name;
        EXPECT_EQ(read_tree(target), c.after) << c.name;
        EXPECT_TRUE(path_exists(temp / "parent")) << c.name;  // parents made by prepare stay
    }
}

// Wine running as root writes over read-only files; an immutable file is one
// that nobody can write. It is found before anything is written.
TEST(ExtractionTests, AFileThatCannotBeReplacedFailsBeforeAnythingChanges) {
    struct Case {
        const char* name;
        Tree before;
        std::string locked;  // the archive's second entry
    };
    const Case cases[] = {
        {"earlier installation", merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES), "uninstall.exe"},
        {"foreign folder", FOREIGN_FILES, "notes.txt"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const std::string target = temp / "target";
        make_tree(target, c.before);
        const std::string locked = join_path(target, c.locked);
        if (!test::set_immutable(locked, true)) GTEST_SKIP() << "chattr is not available here";
        const test::Bytes bytes =
            ZipFixture().file("VelmoraLauncher.exe", LAUNCHER).file(c.locked, "new content").bytes();
        const Outcome run = install(target, bytes);
        test::set_immutable(locked, false);
        ASSERT_FALSE(run.result) << c.name;
        const auto* refused = std::get_if<FileNotReplaceableError>(&run.result.error().cause);
        ASSERT_NE(refused, nullptr) << c.name << ": " << error_text(run.result.error());
        EXPECT_EQ(refused->path, locked) << c.name;
        EXPECT_TRUE(run.events.empty()) << c.name;
        EXPECT_EQ(read_tree(target), c.before) << c.name;
    }
}

TEST(ExtractionTests, AWrongChecksumFailsWithItsTextAndRollsBack) {
    test::Bytes bytes = ZipFixture()
                            .file("VelmoraLauncher.exe", LAUNCHER)
                            .file("uninstall.exe", "uninstaller data", Method::Store)
                            .bytes();
    ASSERT_EQ(test::replace_bytes(bytes, "uninstaller data", "uninstaller DATA"), 1);
    for (const bool earlier : {false, true}) {
        TempFolder temp;
        const std::string target = temp / "target";
        if (earlier) make_tree(target, merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES));
        const Outcome run = install(target, bytes);
        ASSERT_FALSE(run.result);
        EXPECT_EQ(error_text(run.result.error()), "io: Invalid checksum");
        EXPECT_EQ(run.events, extracting({1}, 2));
        // The earlier installation is whole again; a new folder is gone.
        const Tree earlier_tree = merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES);
        EXPECT_EQ(read_tree(target), earlier ? std::optional(earlier_tree) : std::nullopt);
    }
}

TEST(ExtractionTests, ATruncatedArchiveDoesNotOpenAndNothingIsTouched) {
    TempFolder temp;
    const std::string target = temp / "target";
    make_tree(target, merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES));
    test::Bytes bytes = product_archive();
    bytes.resize(bytes.size() - 10);
    const Outcome run = install(target, bytes);
    ASSERT_FALSE(run.result);
    EXPECT_EQ(error_text(run.result.error()), "zip: invalid Zip archive: Not a zip archive");
    EXPECT_TRUE(run.events.empty());
    // The archive is opened before cleaning: the earlier installation stays whole.
    EXPECT_EQ(read_tree(target), merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES));
}

TEST(ExtractionTests, CleaningRemovesLinksWithoutFollowingThem) {
    TempFolder temp;
    const std::string target = temp / "Velmora";
    const Tree outside = {{"elsewhere/", ""}, {"elsewhere/precious.txt", "keep me"},
                          {"elsewhere/sub/", ""}, {"elsewhere/sub/more.txt", "me too"},
                          {"lone.txt", "keep this file"}};
    make_tree(temp.path(), outside);
    make_tree(target, merged(EARLIER_USER_DATA, EARLIER_PROGRAM_FILES));
    if (!test::make_unix_symlink(temp / "elsewhere", target + "\\linked-folder") ||
        !test::make_unix_symlink(temp / "elsewhere", target + "\\cache\\deep\\inner-link") ||
        !test::make_unix_symlink(temp / "lone.txt", target + "\\linked-file.txt"))
        GTEST_SKIP() << "symbolic links cannot be made here";
    const DWORD attributes = GetFileAttributesW(to_wide(target + "\\linked-folder").c_str());
    ASSERT_EQ(attributes & FILE_ATTRIBUTE_REPARSE_POINT, static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT));
    // A record that lists the links, what lies behind them and the folders around them.
    InstallRecord record{"1.0.4", {}};
    for (const char* file : {"VelmoraLauncher.exe", "uninstall.exe", "old.dll", ".hidden", "game.txt",
                             "logs.old", "version.txt.bak", "linked-file.txt", "linked-folder\\precious.txt",
                             "cache\\deep\\f.bin", "cache\\deep\\inner-link\\sub\\more.txt"})
        record.entries.push_back({RecordedKind::File, file});
    for (const char* folder : {"cache", "cache\\deep", "cache\\deep\\inner-link", "linked-folder",
                               "linked-folder\\sub", "gamex", "игра"})
        record.entries.push_back({RecordedKind::Folder, folder});
    {
        auto folder = InstallFolder::open(target);
        ASSERT_TRUE(folder);
        ASSERT_TRUE(write_install_record(*folder, record));
        remove_recorded_entries(*folder, inspect_target(*folder).record->entries, UserData::Untouched);
    }

    for (const auto& [relative, content] : outside) {
        if (relative.ends_with("/")) continue;
        EXPECT_EQ(read_text(temp / relative), content) << relative;
    }
    // Windows removes the links themselves. Wine 8 can remove neither kind
    // without touching the target (it deletes the file behind a file link), so
    // there they stay, with the folders around them; apart from them only the
    // user data is left.
    auto left = *read_tree(target);
    for (const auto* name : {"linked-folder@", "linked-file.txt", "cache/", "cache/deep/", "cache/deep/inner-link@",
                             "velmora-install.record"})
        left.erase(name);
    EXPECT_EQ(left, EARLIER_USER_DATA);
}

// The files the check opens: the payload's, then what the earlier
// installation owns and the payload does not bring; never user data.
TEST(ExtractionTests, TheCheckCoversThePayloadAndTheEarlierInstallationsOwnFiles) {
    const std::vector<RecordedEntry> payload = {{RecordedKind::File, "VelmoraLauncher.exe"},
                                                {RecordedKind::File, "uninstall.exe"},
                                                {RecordedKind::Folder, "data"}};
    TargetState recorded;
    recorded.existed_before = true;
    recorded.record = InstallRecord{"1.0.4",
                                    {{RecordedKind::File, "velmoralauncher.EXE"},
                                     {RecordedKind::File, "old.dll"},
                                     {RecordedKind::Folder, "cache"},
                                     {RecordedKind::File, "cache\\index.bin"},
                                     {RecordedKind::File, "game\\save.dat"},
                                     {RecordedKind::File, "Logs\\today.log"}}};
    TargetState unrecorded;
    unrecorded.existed_before = true;
    unrecorded.unrecorded_installation = true;
    const TargetState foreign{true, false, std::nullopt, false};
    const std::pair<TargetState, std::vector<std::string>> cases[] = {
        {recorded, {"VelmoraLauncher.exe", "uninstall.exe", "old.dll", "cache\\index.bin"}},
        {unrecorded, {"VelmoraLauncher.exe", "uninstall.exe"}},
        {foreign, {"VelmoraLauncher.exe", "uninstall.exe"}},
        {TargetState{}, {"VelmoraLauncher.exe", "uninstall.exe"}},
    };
    for (const auto& [before, files] : cases) EXPECT_EQ(files_to_check(before, payload), files);
}

// A file held open without sharing, as a running program's is.
HANDLE hold_open(const std::string& path) {
    return CreateFileW(to_wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Files in use stop the run before anything changes, all of them named at
// once: the payload's and those of the earlier installation. The Restart
// Manager names the holding program where it can (Windows); Wine's lists none.
TEST(ExtractionTests, FilesInUseAreNamedTogetherBeforeAnythingChanges) {
    TempFolder temp;
    const std::string target = temp / "Velmora";
    ASSERT_TRUE(install(target, product_archive()).result);
    write_text(target + "\\old.dll", "dll");
    write_text(target + "\\game\\save.dat", "save");
    InstallRecord record{"1.0.4", {}};
    for (const char* file : {"VelmoraLauncher.exe", "uninstall.exe", "old.dll", "game\\save.dat"})
        record.entries.push_back({RecordedKind::File, file});
    auto folder = InstallFolder::open(target);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(write_install_record(*folder, record));
    const auto before_tree = read_tree(target);
    auto archive = ZipArchive::open_memory(product_archive());
    ASSERT_TRUE(archive);
    const auto payload = payload_entries(*archive);

    std::vector<HANDLE> held;
    for (const char* name : {"old.dll", "VelmoraLauncher.exe", "game\\save.dat"})
        held.push_back(hold_open(target + "\\" + name));
    for (HANDLE h : held) ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const auto checked = check_files_replaceable(*folder, inspect_target(*folder), payload);
    for (HANDLE h : held) CloseHandle(h);

    ASSERT_FALSE(checked);
    const auto* in_use = std::get_if<FilesInUseError>(&checked.error().cause);
    ASSERT_NE(in_use, nullptr) << error_text(checked.error());
    EXPECT_EQ(in_use->paths,
              (std::vector<std::string>{target + "\\VelmoraLauncher.exe", target + "\\old.dll"}));
    for (const HoldingProgram& program : in_use->programs) EXPECT_EQ(program.process_id, GetCurrentProcessId());
    EXPECT_EQ(read_tree(target), before_tree);

    // Closed again, nothing stands in the way.
    EXPECT_TRUE(check_files_replaceable(*folder, inspect_target(*folder), payload));
}

}  // namespace
}  // namespace tamrik
