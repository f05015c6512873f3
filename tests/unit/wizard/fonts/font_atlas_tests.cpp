// What the embedded font draws itself; other scripts come from the system.
#include <gtest/gtest.h>

#include <string_view>

#include "wizard/fonts/font_atlas.h"
#include "wizard/widgets/ui.h"

namespace tamrik {
namespace {

// What folder names and system messages need from the embedded font (the
// release copy keeps exactly these characters of the file).
TEST(EmbeddedFontTest, DrawsLatinExtendedGreekAndCyrillicAndLeavesOtherScriptsToTheSystem) {
    // The window's font set, as the window host makes it current.
    ui::FontSet fonts;
    ui::use_fonts(&fonts);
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
    ui::use_fonts(nullptr);
}

}  // namespace
}  // namespace tamrik
