// The installation record's text form: what it writes, what it reads back,
// and what it refuses to trust.
#include "engine/install_record.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using Kind = RecordedKind;

TEST(InstallRecordTests, WrittenFormReadsBackTheSame) {
    const InstallRecord record{"1.0.5",
                               {{Kind::File, "VelmoraLauncher.exe"},
                                {Kind::File, "uninstall.exe"},
                                {Kind::Folder, "data"},
                                {Kind::File, "data\\Игра с пробелом.bin"},
                                {Kind::Folder, "game"}}};
    const std::string text = format_install_record(record);
    // The whole text is compared, so the header words, their order and the "\n" line ends are all
    // pinned. Each entry is its kind, one space, then the path up to the line end, which is why
    // "Игра с пробелом.bin" needs no quotes. Entries keep the order they have in the record.
    EXPECT_EQ(text,
              "velmora-install-record 1\n"
              "product Velmora\n"
              "version 1.0.5\n"
              "file VelmoraLauncher.exe\n"
              "file uninstall.exe\n"
              "folder data\n"
              "file data\\Игра с пробелом.bin\n"
              "folder game\n");
    const auto read = parse_install_record(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->product_version, "1.0.5");
    EXPECT_EQ(read->entries, record.entries);
}

TEST(InstallRecordTests, WhatIsNotOurRecordCountsAsNone) {
    // The header is matched strictly: format number 1, then the product in its exact letter case,
    // then the version, with nothing before the first word, not even a space or a byte order mark.
    // Below it, an unknown kind ("link") or a bare "file" with no path voids the whole record. A
    // known kind with an unacceptable path costs only that entry, as the test of dropped entries
    // shows.
    const char* cases[] = {
        "",
        "velmora-install-record 1\n",
        "velmora-install-record 2\nproduct Velmora\nversion 9\n",
        "velmora-install-record 1\nproduct Another\nversion 1.0.5\n",
        "velmora-install-record 1\nproduct velmora\nversion 1.0.5\n",
        "velmora-install-record 1\nversion 1.0.5\nproduct Velmora\n",
        "velmora-install-record 1\nproduct Velmora\nfile a.exe\n",
        "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\nlink a.exe\n",
        "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\nfile\n",
        " velmora-install-record 1\nproduct Velmora\nversion 1.0.5\n",
        "\xEF\xBB\xBFvelmora-install-record 1\nproduct Velmora\nversion 1.0.5\n",
        "MZ\x90\x00 not a text at all",
    };
    for (const char* text : cases) EXPECT_FALSE(parse_install_record(text)) << text;
}

TEST(InstallRecordTests, LineEndsOfEitherKindAndABlankLineAreRead) {
    // The "\r" must not end up in the path: "file a.exe\r\n" has to give "a.exe". The last line
    // has no line end and still counts.
    const auto read = parse_install_record(
        "velmora-install-record 1\r\nproduct Velmora\r\nversion 1.0.4\r\n\r\nfile a.exe\r\nfolder b");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries, (std::vector<RecordedEntry>{{Kind::File, "a.exe"}, {Kind::Folder, "b"}}));
}

// Read back from disk the record is outside input: an entry that could reach
// anything but a plain path below the folder is dropped, the rest is kept.
TEST(InstallRecordTests, EntriesThatCouldLeaveTheFolderAreDropped) {
    // Besides steps upwards and absolute paths, the list holds names that Windows reads as
    // something else. "C:x" depends on the current folder of drive C, "NUL" and "con.txt" are
    // devices, trailing dots and spaces are stripped so that "game." would mean "game", and
    // "file:stream" names a stream of "file".
    const char* hostile[] = {
        "..\\outside.txt", "sub\\..\\..\\x", "..", ".", "sub\\.\\x", "C:\\Windows\\win.ini", "C:x",
        "\\Windows", "/etc/passwd", "\\\\server\\share\\x", "\\\\?\\C:\\x", "NUL", "con.txt",
        "sub\\COM1", "LPT1.log", "AUX ", "game.", "game \\save.dat", "a\\\\b", "a\\", "file:stream",
        "what?.txt", "a*b", "tab\there", "",
    };
    std::string text = "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\nfile kept.exe\n";
    for (const char* path : hostile) {
        // Each path is tried on its own and then as both kinds of entry, so neither "file" nor
        // "folder" lines can skip the check. The empty path gives "file " with a trailing space,
        // which is dropped without voiding the record.
        EXPECT_FALSE(recordable_path(path)) << path;
        text += std::string("file ") + path + "\n";
        text += std::string("folder ") + path + "\n";
    }
    // A good entry stands on either side of the bad ones: a reader that stopped at the first bad
    // line would lose this one.
    text += "folder kept folder\n";
    const auto read = parse_install_record(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries,
              (std::vector<RecordedEntry>{{Kind::File, "kept.exe"}, {Kind::Folder, "kept folder"}}));
}

TEST(InstallRecordTests, PathsTakeTheRecordedForm) {
    // Only the separators change, to backslashes. Letter case, a leading dot and letters beyond
    // ASCII come through as given.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.bin", "a\\b\\c.bin"},
        {"a\\b/c", "a\\b\\c"},
        {"VelmoraLauncher.exe", "VelmoraLauncher.exe"},
        {".hidden", ".hidden"},
        {"папка/файл.txt", "папка\\файл.txt"},
    };
    for (const auto& [given, recorded] : cases) EXPECT_EQ(recordable_path(given), recorded) << given;
}

TEST(InstallRecordTests, EntriesAreKeptOnceWhateverTheCaseOfTheirLetters) {
    InstallRecord record;
    add_recorded_entry(record, {Kind::File, "Game.dll"});
    add_recorded_entry(record, {Kind::File, "GAME.DLL"});
    // Kind and path together make an entry. "GAME.DLL" repeats the first file and is not added,
    // while the folder "game.dll" differs in kind and is, which gives 2.
    add_recorded_entry(record, {Kind::Folder, "game.dll"});
    EXPECT_EQ(record.entries.size(), 2u);
}

TEST(InstallRecordTests, RemovalGoesFromTheDeepestEntryUp) {
    // A folder can be removed only once it is empty, so what lies inside must come first.
    // "a\\b\\c.bin" is two levels down and leads, then come the entries one level down, then the
    // top ones. Within a level files precede folders: "a\\x.bin" before "a\\b", "top.exe" before
    // "a".
    const std::vector<RecordedEntry> order = in_removal_order({{Kind::Folder, "a"},
                                                               {Kind::File, "top.exe"},
                                                               {Kind::Folder, "a\\b"},
                                                               {Kind::File, "a\\b\\c.bin"},
                                                               {Kind::File, "a\\x.bin"}});
    EXPECT_EQ(order, (std::vector<RecordedEntry>{{Kind::File, "a\\b\\c.bin"},
                                                 {Kind::File, "a\\x.bin"},
                                                 {Kind::Folder, "a\\b"},
                                                 {Kind::File, "top.exe"},
                                                 {Kind::Folder, "a"}}));
}

}  // namespace
}  // namespace tamrik
