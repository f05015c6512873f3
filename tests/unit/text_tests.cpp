// UTF-8 inside, UTF-16 at the system: what each conversion does with text
// that is not well-formed, and the Windows path join.
#include "text.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// A string and not a character, so that the expected texts can be put together with +.
const std::wstring REPLACEMENT(1, wchar_t(0xFFFD));

TEST(TextTests, Utf8ToUtf16ReplacesEachBrokenSequence) {
    // In these rows each byte that belongs to no valid sequence gives one replacement: the cut-off
    // E2 82 before "x" gives two, not one for the pair. Valid characters around it are kept.
    const std::pair<std::string, std::wstring> cases[] = {
        {"", L""},
        {"C:\\Игры", L"C:\\\u0418\u0433\u0440\u044B"},
        {"\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},  // outside the BMP
        {"a\x80z", L"a" + REPLACEMENT + L"z"},                                 // lone continuation
        {"\xC0\xAF", REPLACEMENT + REPLACEMENT},                               // overlong "/"
        {"\xE0\x80\xAF", REPLACEMENT + REPLACEMENT + REPLACEMENT},             // overlong "/"
        {"\xED\xA0\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT},             // an encoded surrogate
        {"\xF4\x90\x80\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT},  // above U+10FFFF
        {"\xD0", REPLACEMENT},                                                 // cut short at the end
        {"\xE2\x82x", REPLACEMENT + REPLACEMENT + L"x"},
        {"\xFF\xFE", REPLACEMENT + REPLACEMENT},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& [utf8, utf16] : cases) EXPECT_EQ(to_wide(utf8), utf16) << testing::PrintToString(utf8);
}

TEST(TextTests, Utf16ToUtf8ReplacesUnpairedSurrogates) {
    const auto units = [](std::initializer_list<unsigned> list) {
        std::wstring s;
        for (const unsigned u : list) s.push_back(static_cast<wchar_t>(u));
        return s;
    };
    // Of D800 D800 DC00 only the first unit is unpaired; the second forms a pair with DC00. U+FFFF
    // is no surrogate and passes unchanged. One literal is split before "b", which the hex escape
    // would otherwise take in as a digit.
    const std::pair<std::wstring, std::string> cases[] = {
        {units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {units({0xD83D}), "\xEF\xBF\xBD"},
        {units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {units({'a', 0xDC00, 'b'}), "a\xEF\xBF\xBD" "b"},
        {units({0xD800, 0xD800, 0xDC00}), "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {units({0xFFFF}), "\xEF\xBF\xBF"},
    };
    for (const auto& [utf16, utf8] : cases) {
        EXPECT_EQ(to_utf8(utf16), utf8);
        // Text is valid exactly when it survives the round trip: a lone surrogate comes back as
        // U+FFFD and no longer equals the input.
        EXPECT_EQ(is_valid_utf16(utf16), to_wide(utf8) == utf16);
    }
}

TEST(TextTests, JoinPutsOneBackslashBetween) {
    // A slash of either kind at the end counts as the separator. An empty side adds none, so ""
    // and "x" give "x", not "\x".
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"C:\\Games", "Tamrik Launcher", "C:\\Games\\Tamrik Launcher"},
        {"C:\\Games\\", "x", "C:\\Games\\x"},
        {"C:/Games/", "x", "C:/Games/x"},
        {"C:", "x", "C:\\x"},
        {"", "x", "x"},
        {"D:\\", "", "D:\\"},
    };
    for (const auto& [left, right, joined] : cases) EXPECT_EQ(join_path(left, right), joined);
}

}  // namespace
}  // namespace tamrik
