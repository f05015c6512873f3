// Which characters the wizard's fonts hold: the characters noted per size,
// the toolkit's ranges made from them, what the embedded font draws itself,
// the fonts Windows ships that are tried first for other scripts, and the
// search of a font folder for the rest.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "system/elevation.h"
#include "temp_folder.h"
#include "common/text.h"
#include "wizard/font_face.h"
#include "wizard/font_preferences.h"
#include "wizard/glyph_needs.h"
#include "wizard/system_fonts.h"
#include "wizard/ui.h"

namespace tamrik {
namespace {

using Codepoints = std::vector<char32_t>;

TEST(GlyphNeedsTest, TextsDecodeAsTheToolkitDrawsThem) {
    struct Case {
        std::string_view utf8;
        Codepoints codepoints;
    };
    const Case table[] = {
        {"", {}},
        {"C:\\a", {U'C', U':', U'\\', U'a'}},
        {"Путь", {0x41F, 0x443, 0x442, 0x44C}},
        {"\xF0\x90\x90\xB7", {0x10437}},          // outside the basic plane: one character
        {"a\xFF" "b", {U'a', 0xFFFD, U'b'}},      // a byte that starts nothing
        {"\xE4\xB8", {0xFFFD}},                   // a sequence cut short
        {std::string_view("a\0b", 3), {U'a'}},    // the toolkit stops at a NUL
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
        EXPECT_EQ(text_codepoints(c.utf8), c.codepoints);
    }
}

TEST(GlyphNeedsTest, EachSizeKeepsItsOwnCharactersSortedOnceAndWithoutControls) {
    GlyphNeeds needs(3);
    needs.note(0, "ба\tа\n");
    needs.note(2, "\xF0\x90\x90\xB7" "中a");
    needs.note(2, "a");
    EXPECT_EQ(needs.codepoints(0), (Codepoints{0x430, 0x431}));
    EXPECT_EQ(needs.codepoints(1), Codepoints{});
    EXPECT_EQ(needs.codepoints(2), (Codepoints{U'a', 0x4E2D, 0x10437}));
    EXPECT_EQ(needs.all_codepoints(), (Codepoints{U'a', 0x430, 0x431, 0x4E2D, 0x10437}));
    EXPECT_TRUE(needs.has(2, 0x10437));
    EXPECT_FALSE(needs.has(0, 0x10437));
    EXPECT_FALSE(needs.has(0, U'\t'));
    needs.note(7, "z");  // no such size: ignored
    EXPECT_EQ(needs.all_codepoints().size(), 5u);
}

TEST(GlyphNeedsTest, OnlyANewCharacterCountsAsGrowth) {
    GlyphNeeds needs(2);
    EXPECT_FALSE(needs.take_grown());
    needs.note(0, "ab");
    EXPECT_TRUE(needs.grown());
    EXPECT_TRUE(needs.take_grown());
    EXPECT_FALSE(needs.grown());
    needs.note(0, "ba\n");  // nothing new, controls never count
    EXPECT_FALSE(needs.take_grown());
    needs.note(1, "a");  // the same character at another size is new there
    EXPECT_TRUE(needs.take_grown());
    needs.note(0, "\xF0\x90\x90\xB7");
    EXPECT_TRUE(needs.take_grown());
    needs.note(0, "\xF0\x90\x90\xB7");
    EXPECT_FALSE(needs.take_grown());
}

TEST(GlyphNeedsTest, RangesJoinNeighboursAndEndInZero) {
    struct Case {
        Codepoints codepoints;
        std::vector<ImWchar> ranges;
    };
    const Case table[] = {
        {{}, {0}},
        {{U'a'}, {U'a', U'a', 0}},
        {{U'a', U'b', U'c', U'e'}, {U'a', U'c', U'e', U'e', 0}},
        {{0x20, 0x3F, 0xFFFD}, {0x20, 0x20, 0x3F, 0x3F, 0xFFFD, 0xFFFD, 0}},
        {{0xFFFF, 0x10000, 0x10437}, {0xFFFF, 0x10000, 0x10437, 0x10437, 0}},  // across the plane
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::PrintToString(c.codepoints));
        EXPECT_EQ(glyph_ranges(c.codepoints), c.ranges);
    }
    const ImWchar ranges[] = {0x20, 0x7E, 0x400, 0x4FF, 0};
    for (unsigned c : {0x20, 0x7E, 0x400, 0x4FF}) EXPECT_TRUE(in_glyph_ranges(ranges, c)) << c;
    for (unsigned c : {0x1F, 0x7F, 0x3FF, 0x500, 0x10437}) EXPECT_FALSE(in_glyph_ranges(ranges, c)) << c;
}

// What folder names and system messages need from the embedded font (the
// release copy keeps exactly these characters of the file).
TEST(EmbeddedFontTest, DrawsLatinExtendedGreekAndCyrillicAndLeavesOtherScriptsToTheSystem) {
    struct Case {
        char32_t codepoint;
        const char* what;
        bool drawn;
    };
    const Case table[] = {
        {U'A', "Basic Latin", true},
        {0x00E9, "é, Latin-1", true},
        {0x0151, "ő, Latin Extended-A", true},
        {0x0219, "ș, Latin Extended-B", true},
        {0x1EC7, "ệ, Latin Extended Additional", true},
        {0x0301, "combining acute accent", true},
        {0x03A9, "Ω, Greek", true},
        {0x03AD, "έ, Greek", true},
        {0x0416, "Ж, Cyrillic", true},
        {0x2026, "…", true},
        {0x2116, "№", true},
        {0xFFFD, "the replacement character", true},
        {0x0639, "ع, Arabic", false},
        {0x05D0, "א, Hebrew", false},
        {0x0939, "ह, Devanagari", false},
        {0x4E2D, "中, Han", false},
        {0x3042, "あ, Hiragana", false},
        {0xD55C, "한, Hangul", false},
        {0x10437, "𐐷, Deseret (outside the basic plane)", false},
    };
    for (const Case& c : table) {
        EXPECT_EQ(ui::embedded_font_draws(c.codepoint), c.drawn) << c.what;
    }
}

TEST(FontFaceTest, DamagedOrForeignBytesAreNoFace) {
    const auto font = ui::embedded_font();
    ASSERT_EQ(FontFace::count_in(font), 1);
    ASSERT_TRUE(FontFace::open(font));
    EXPECT_FALSE(FontFace::open(font, 1)) << "a plain font file has one face";

    // The table directory promises more than a cut-off file holds.
    const std::vector<unsigned char> cut(font.begin(), font.begin() + 200);
    EXPECT_FALSE(FontFace::open(cut));
    const std::vector<unsigned char> text{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '.', '.', '.'};
    EXPECT_EQ(FontFace::count_in(text), 0);
    EXPECT_FALSE(FontFace::open(text));
    // A collection header that counts more faces than its bytes hold.
    const std::vector<unsigned char> collection{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 12};
    EXPECT_EQ(FontFace::count_in(collection), 0);
    EXPECT_EQ(FontFace::count_in(std::span(font).first(8)), 0);
}

TEST(FontPreferencesTest, EachScriptTriesTheFontWindowsShipsForItFirst) {
    struct Case {
        char32_t codepoint;
        std::string_view first;
    };
    const Case table[] = {
        {0x0639, "segoeui.ttf"},    // Arabic
        {0xFEFB, "segoeui.ttf"},    // Arabic presentation form
        {0x05D0, "segoeui.ttf"},    // Hebrew
        {0x0939, "Nirmala.ttf"},    // Devanagari
        {0x0B95, "Nirmala.ttf"},    // Tamil
        {0x0E01, "LeelawUI.ttf"},   // Thai
        {0x4E2D, "msyh.ttc"},       // Han
        {0x3001, "msyh.ttc"},       // ideographic comma
        {0x3042, "YuGothM.ttc"},    // Hiragana
        {0xFF71, "YuGothM.ttc"},    // half-width katakana
        {0xD55C, "malgun.ttf"},     // Hangul syllable
        {0x20BB7, "simsunb.ttf"},   // Han outside the basic plane
        {0x1F600, "seguisym.ttf"},  // emoji
        {0x0531, "segoeui.ttf"},    // Armenian
        {0x1200, "ebrima.ttf"},     // Ethiopic
        {0x10437, "segoeui.ttf"},   // no block of its own: the general list
    };
    for (const Case& c : table) {
        const auto names = preferred_font_files(c.codepoint);
        ASSERT_FALSE(names.empty()) << std::hex << static_cast<unsigned>(c.codepoint);
        EXPECT_EQ(names.front(), c.first) << std::hex << static_cast<unsigned>(c.codepoint);
    }
}

// The search in a folder such as the system's, made here from Debian's fonts
// as Wine sees them (drive Z:): one under a name the Arabic script prefers,
// one under a name no script prefers, and a damaged one.
class SystemFontsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!copy_font("NotoSansArabic-Regular.ttf", "segoeui.ttf") ||
            !copy_font("NotoSansDevanagari-Regular.ttf", "zz-devanagari.ttf")) {
            GTEST_SKIP() << "Debian's Noto fonts are not visible under " << NOTO;
        }
        HANDLE file = CreateFileW(to_wide(folder / "broken.ttf").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const auto font = ui::embedded_font();
        DWORD written = 0;
        WriteFile(file, font.data(), 300, &written, nullptr);
        CloseHandle(file);
    }

    bool copy_font(const std::string& from, const std::string& to) {
        return CopyFileW(to_wide(std::string(NOTO) + from).c_str(), to_wide(folder / to).c_str(), FALSE) != 0;
    }

    static constexpr std::string_view NOTO = "Z:\\usr\\share\\fonts\\truetype\\noto\\";
    test::TempFolder folder;
};

TEST_F(SystemFontsTest, PreferredFileFirstThenAnyFileThatHasTheCharacterAndNoneForTheRest) {
    SystemFonts fonts({folder.path()});
    const Codepoints wanted{0x0639, 0x0939, 0x4E2D, 0x0645};
    fonts.look_up(wanted);

    const auto arabic = fonts.source_of(0x0639);
    ASSERT_TRUE(arabic);
    EXPECT_EQ(fonts.source(*arabic).path, folder / "segoeui.ttf");
    EXPECT_EQ(fonts.source_of(0x0645), arabic) << "one file serves its whole script";
    const auto devanagari = fonts.source_of(0x0939);
    ASSERT_TRUE(devanagari);
    EXPECT_EQ(fonts.source(*devanagari).path, folder / "zz-devanagari.ttf");
    EXPECT_EQ(fonts.source(*devanagari).face, 0);
    EXPECT_FALSE(fonts.source_of(0x4E2D)) << "no font here has Han";

    // The sources read in place: a face opens on their bytes.
    const auto face = FontFace::open(fonts.source(*devanagari).data);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->has_glyph(0x0939));

    // Answers are kept: asking again changes none, and a later character of
    // a script already served reuses its file.
    fonts.look_up(Codepoints{0x4E2D, 0x0939, 0x0915});
    EXPECT_EQ(fonts.source_of(0x0939), devanagari);
    EXPECT_EQ(fonts.source_of(0x0915), devanagari);
    EXPECT_FALSE(fonts.source_of(0x4E2D));
}

TEST_F(SystemFontsTest, AFolderThatDoesNotExistServesNothing) {
    SystemFonts fonts({folder / "missing"});
    fonts.look_up(Codepoints{0x0639});
    EXPECT_FALSE(fonts.source_of(0x0639));
}

// The user's own font folder is writable by every program the user runs: an
// elevated wizard reads only the machine's Fonts folder.
TEST(SystemFontFoldersTest, TheUsersFontFolderIsLeftOutWhenElevated) {
    const auto folders = system_font_folders();
    ASSERT_FALSE(folders.empty());
    const bool users_folder = std::any_of(folders.begin(), folders.end(), [](const std::string& folder) {
        return folder.ends_with("\\Microsoft\\Windows\\Fonts");
    });
    EXPECT_EQ(users_folder, !is_process_elevated());
}

}  // namespace
}  // namespace tamrik
