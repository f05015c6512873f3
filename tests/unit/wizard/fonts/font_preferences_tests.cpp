// The fonts Windows ships that are tried first for other scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "wizard/fonts/font_preferences.h"

namespace tamrik {
namespace {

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

}  // namespace
}  // namespace tamrik
