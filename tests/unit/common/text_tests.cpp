// UTF-8 inside, UTF-16 at the system: what each conversion does with text
// that is not well-formed, and the Windows path join and split.
#include "common/text.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// U+FFFD, built from its number; the string form lets the tables chain several with +.
const std::wstring REPLACEMENT(1, wchar_t(0xFFFD));

// The replacement goes byte by byte: the cut-off F0 9F 98 gives three marks, not one. Decoding
// resumes right after the bad byte, so in C3 followed by "(" the bracket survives.
TEST(TextTests, Utf8ToUtf16ReplacesEachBrokenSequence) {
    // The row with an embedded NUL passes its length explicitly, because building a string from a
    // bare literal would stop at the NUL and test only "a".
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
        {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80", L"\u007F\u0080\u07FF\u0800"},       // each length's edges
        {"\xEF\xBF\xBF\xF0\x90\x80\x80", std::wstring{wchar_t(0xFFFF), wchar_t(0xD800), wchar_t(0xDC00)}},
        {"\xF4\x8F\xBF\xBF", std::wstring{wchar_t(0xDBFF), wchar_t(0xDFFF)}},       // U+10FFFF, the last
        {"\xED\x9F\xBF\xEE\x80\x80", L"\uD7FF\uE000"},                          // around the surrogates
        {"\xF0\x9F\x98", REPLACEMENT + REPLACEMENT + REPLACEMENT},               // four bytes cut short
        {"\xF8\x88\x80\x80\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT},
        {"\xC3(", REPLACEMENT + L"("},                                        // lead without its continuation
    };
    for (const auto& [utf8, utf16] : cases) EXPECT_EQ(to_wide(utf8), utf16) << testing::PrintToString(utf8);
}

TEST(TextTests, Utf16ToUtf8ReplacesUnpairedSurrogates) {
    const auto units = [](std::initializer_list<unsigned> list) {
        std::wstring s;
        for (const unsigned u : list) s.push_back(static_cast<wchar_t>(u));
        return s;
    };
    // In D800 D800 DC00 the first unit has no partner and becomes EF BF BD, while the second pairs
    // with DC00 and gives F0 90 80 80. Where a "b" follows the mark, the literal is split, since b
    // is a hex digit and would be read as part of the \xBD escape.
    const std::pair<std::wstring, std::string> cases[] = {
        {units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {units({0xD83D}), "\xEF\xBF\xBD"},
        {units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {units({'a', 0xDC00, 'b'}), "a\xEF\xBF\xBD" "b"},
        {units({0xD800, 0xD800, 0xDC00}), "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {units({0xFFFF}), "\xEF\xBF\xBF"},
        {units({}), ""},
        {units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
        {units({0xDC00}), "\xEF\xBF\xBD"},
        {units({'x', 0xD800}), "x\xEF\xBF\xBD"},
        {units({0x7F, 0x80, 0x7FF, 0x800}), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
        {units({0x0418, 0x0433, 0x0440, 0x044B}), "Игры"},
    };
    for (const auto& [utf16, utf8] : cases) {
        EXPECT_EQ(to_utf8(utf16), utf8);
        // Ties validity to the round trip: text is valid exactly when converting its UTF-8 form
        // back gives the same units. A lone D83D comes back as FFFD, so it must be reported as
        // invalid, while FFFF comes back unchanged and must be valid.
        EXPECT_EQ(is_valid_utf16(utf16), to_wide(utf8) == utf16);
    }
}

TEST(TextTests, JoinPutsOneBackslashBetween) {
    // A left side that already ends in either kind of slash gets no second one. "C:" does get a
    // backslash, since "C:x" would mean a file relative to the current folder of that drive. An
    // empty left side yields the right side alone, not a path from the root.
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

// The folder part and the last part, as the file system splits a path; the
// same for UTF-16 paths.
TEST(TextTests, PathSplitsIntoFolderAndLastPart) {
    // A run of separators counts as one cut, so "C:\Games\\x.exe" gives "C:\Games" and "x.exe". A
    // root keeps its separator: the parent of "C:\Games" is "C:\", and "C:\" is its own parent, so
    // a loop that climbs upwards must stop when the path no longer changes. A trailing separator
    // means an empty last part, and a bare name has an empty parent.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // path, parent, file name
        {"C:\\Games\\Tamrik", "C:\\Games", "Tamrik"},
        {"C:\\Games", "C:\\", "Games"},
        {"C:\\Games\\", "C:\\Games", ""},
        {"C:\\Games\\\\", "C:\\Games", ""},
        {"C:\\Games\\\\x.exe", "C:\\Games", "x.exe"},
        {"C:/Games/x.exe", "C:/Games", "x.exe"},
        {"C:\\", "C:\\", ""},
        {"C:", "C:", ""},
        {"C:x", "C:", "x"},
        {"\\x", "\\", "x"},
        {"\\", "\\", ""},
        {"\\\\server\\share\\x", "\\\\server\\share", "x"},
        {"\\\\server\\share", "\\\\server\\", "share"},
        {"x.exe", "", "x.exe"},
        {"a\\", "a", ""},
        {"", "", ""},
        {"C:\\Игры\\Лаунчер.exe", "C:\\Игры", "Лаунчер.exe"},
    };
    for (const auto& [path, parent, name] : cases) {
        EXPECT_EQ(parent_path(path), parent) << path;
        EXPECT_EQ(file_name(path), name) << path;
        // The wide overloads must cut at the same place as the UTF-8 ones. The Cyrillic row
        // matters here, because its offsets differ between bytes and UTF-16 units.
        EXPECT_EQ(parent_path(to_wide(path)), to_wide(parent)) << path;
        EXPECT_EQ(file_name(to_wide(path)), to_wide(name)) << path;
    }
}

}  // namespace
}  // namespace tamrik
