// Which characters the wizard's fonts hold: the characters noted per size
// and the toolkit's ranges made from them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "wizard/fonts/glyph_needs.h"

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

}  // namespace
}  // namespace tamrik
