/*
 * Checks the wizard's plain calculations and wording without a window, a disk or a running
 * installation. The functions take values and return values, so most tests are tables of an input
 * and its exact result. Where a function has to ask about the file system, as in choosing the
 * folder the browse dialog opens on, the test passes in small functions that answer from a fixed
 * set. The texts are compared whole, Russian wording included, and the numeric tables keep close
 * to the limits where a unit, a rounding or a warning changes.
 */
#include "wizard/flow/page_logic.h"

#include <gtest/gtest.h>

#include <set>

namespace tamrik {
namespace {

TEST(PageLogicTrim, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    // White space here is the Unicode kind, not just ASCII, so characters of two and three bytes
    // must be recognised whole at either end. Text made of nothing but white space becomes empty.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"C:\\Games", "C:\\Games"},
        {"  E:\\Games  ", "E:\\Games"},
        {"\t\r\nD:\\x\n", "D:\\x"},
        // No-break space, ideographic space, em space, line separator, NEL, vertical tab.
        {"\u00A0\u3000D:\\Игры\u2003\u2028\u0085\v", "D:\\Игры"},
        // Inner white space stays; so do characters that only look blank.
        {" D:\\Tamrik  Launcher ", "D:\\Tamrik  Launcher"},
        {"\u200BD:\\x\u200B", "\u200BD:\\x\u200B"},  // zero-width space is not white space
        {"\uFEFFD:\\x", "\uFEFFD:\\x"},
        // A trailing Cyrillic letter ends in a byte that is not white space.
        {"D:\\Игра ", "D:\\Игра"},
    };
    for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

TEST(PageLogicTrim, KeepsInvalidUtf8AtTheEdges) {
    // A byte that cannot begin a character is kept, while the ordinary spaces around it are still
    // removed.
    EXPECT_EQ(trim_white_space(" \xFF "), "\xFF");
    // A stray continuation byte at the start also stops the trimming, so the space after it counts
    // as inner and stays.
    EXPECT_EQ(trim_white_space("\x80 x"), "\x80 x");
    // A truncated sequence at the end must not be read past.
    EXPECT_EQ(trim_white_space(" x\xE3\x80"), "x\xE3\x80");
}

TEST(PageLogicFreeSpace, FormatsMebibytesAndGibibytes) {
    struct Case {
        std::uint64_t mb;
        std::string text;
    };
    // The unit changes at 1024: below it the number is printed whole, from there on it is divided
    // by 1024 and given one decimal. The last row divides to about a thousandth below 2^54, which
    // prints as 2^54 with a zero tenth and shows that the largest input does not overflow.
    const Case cases[] = {
        {0, "0 МБ"},
        {44, "44 МБ"},
        {1023, "1023 МБ"},
        {1024, "1.0 ГБ"},
        {1075, "1.0 ГБ"},   // 1.0498
        {1076, "1.1 ГБ"},   // 1.0508
        {1280, "1.2 ГБ"},   // exactly 1.25: ties go to the even tenth
        {1331, "1.3 ГБ"},   // 1.2998
        {15000, "14.6 ГБ"},
        {10188, "9.9 ГБ"},  // 9.949
        {10189, "10.0 ГБ"}, // 9.950 rounds up across the decimal point
        {1024 * 1024, "1024.0 ГБ"},
        {UINT64_MAX, "18014398509481984.0 ГБ"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_free_space(c.mb), c.text) << c.mb;
}

// The margin is 32 MiB: with 13 needed the line warns at 44 and stops warning at 45, the same
// limit that blocks "Установить".
TEST(PageLogicFreeSpace, SpaceLineWarnsBelowTheRequiredAmountPlusMargin) {
    EXPECT_EQ(describe_space(13, 44), (SpaceLine{"Требуется: ~13 МБ", "44 МБ", true}));
    EXPECT_EQ(describe_space(13, 45), (SpaceLine{"Требуется: ~13 МБ", "45 МБ", false}));
    EXPECT_EQ(describe_space(13, 0), (SpaceLine{"Требуется: ~13 МБ", "0 МБ", true}));
    EXPECT_EQ(describe_space(13, 15000), (SpaceLine{"Требуется: ~13 МБ", "14.6 ГБ", false}));
    // A drive that cannot tell its free space is never short of it.
    EXPECT_EQ(describe_space(13, std::nullopt), (SpaceLine{"Требуется: ~13 МБ", std::nullopt, false}));
    // The warning follows the exact amount and not the printed one. The limit is 2000 + 32 = 2032,
    // so 2031 is low although it reads as 2.0 ГБ. The required amount stays in МБ even above 1024.
    EXPECT_EQ(describe_space(2000, 2031), (SpaceLine{"Требуется: ~2000 МБ", "2.0 ГБ", true}));
}

TEST(PageLogicBrowse, AppendsTheFolderNameToEveryPick) {
    EXPECT_EQ(join_picked_folder("D:\\Games"), "D:\\Games\\Tamrik Launcher");
    // A drive root already ends in a separator, so no second one is added.
    EXPECT_EQ(join_picked_folder("D:\\"), "D:\\Tamrik Launcher");
    // The name is added even when the picked folder already bears it; the function does not look
    // for repeats.
    EXPECT_EQ(join_picked_folder("D:\\Games\\Tamrik Launcher"),
              "D:\\Games\\Tamrik Launcher\\Tamrik Launcher");
}

TEST(PageLogicBrowse, ParentFolderOfWindowsPaths) {
    struct Case {
        std::string path;
        std::optional<std::string> parent;
    };
    // A separator at the end does not count as a level, so both spellings of the first folder have
    // the same parent. Directly under a drive the parent keeps its backslash, since "D:" alone
    // would mean the current folder of that drive. A drive, a single name and empty text have no
    // parent. Forward slashes are understood and kept.
    const Case cases[] = {
        {"D:\\Games\\New", "D:\\Games"},
        {"D:\\Games\\New\\", "D:\\Games"},
        {"D:\\Games", "D:\\"},
        {"D:/Games/New", "D:/Games"},
        {"D:\\", std::nullopt},
        {"D:", std::nullopt},
        {"Games", std::nullopt},
        {"Games\\New", "Games"},
        {"", std::nullopt},
        {"\\\\server\\share\\x", "\\\\server\\share"},
    };
    for (const auto& c : cases) EXPECT_EQ(parent_folder(c.path), c.parent) << c.path;
}

TEST(PageLogicBrowse, InitialFolderPrefersTheTextThenItsParentThenTheCurrentFolder) {
    // The only folders that exist for this test. "D:\\Missing" is left out on purpose, so that a
    // path can fail together with its parent.
    const std::set<std::string> existing = {"D:\\Games", "D:\\Games\\Tamrik Launcher", "C:\\Work"};
    const PathExists exists = [&](const std::string& p) { return existing.contains(p); };
    const CurrentFolder current = [] { return std::optional<std::string>("C:\\Work"); };
    // Stands for a system that cannot tell the current folder. The choice then falls to ".", so
    // the dialog still gets a folder to open on.
    const CurrentFolder no_current = [] { return std::optional<std::string>(); };

    struct Case {
        std::string text;
        CurrentFolder current;
        std::string folder;
    };
    // Each row falls one step further than the text itself. For "D:\\Games\\Not Yet" the text is
    // missing but its parent "D:\\Games" exists, and the search goes up one level and no more:
    // "D:\\Missing\\Not Yet" goes straight to the current folder, not to the drive.
    const Case cases[] = {
        {"D:\\Games\\Tamrik Launcher", current, "D:\\Games\\Tamrik Launcher"},
        {"D:\\Games\\Not Yet", current, "D:\\Games"},       // missing folder, existing parent
        {"D:\\Missing\\Not Yet", current, "C:\\Work"},       // neither exists
        {"Relative", current, "C:\\Work"},                  // no parent at all
        {"", current, "C:\\Work"},
        {"", no_current, "."},
        {"D:\\Missing\\Not Yet", no_current, "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initial_browse_folder(c.text, exists, c.current), c.folder) << c.text;
    }
}

TEST(PageLogicStatus, TextForEveryEvent) {
    // A constant of its own and not the text of an event, unlike the lines that follow.
    EXPECT_EQ(STATUS_STARTING, "Старт…");
    EXPECT_EQ(status_text_for(InstallEvent::verifying()), "Проверка целостности пакета…");
    // The first number is the entry reached and the second the total, in the same order as in the
    // sentence.
    EXPECT_EQ(status_text_for(InstallEvent::extracting(1, 2)), "Распаковка файлов: 1 из 2");
    EXPECT_EQ(status_text_for(InstallEvent::extracting(12, 1500)), "Распаковка файлов: 12 из 1500");
    EXPECT_EQ(status_text_for(InstallEvent::registering()), "Регистрация в системе…");
    EXPECT_EQ(status_text_for(InstallEvent::shortcuts()), "Создание ярлыков…");
    EXPECT_EQ(status_text_for(InstallEvent::finished()), "Готово.");
}

TEST(PageLogicProgress, FractionOfExtractedEntries) {
    EXPECT_EQ(progress_fraction(0, 0), 0.0f);
    EXPECT_EQ(progress_fraction(5, 0), 0.0f);  // no total yet: never divides by zero
    EXPECT_EQ(progress_fraction(0, 2), 0.0f);
    EXPECT_EQ(progress_fraction(1, 2), 0.5f);
    EXPECT_EQ(progress_fraction(2, 2), 1.0f);
}

TEST(PageLogicProgress, PercentForScreenReadersIsWholeAndRoundedDown) {
    // Rounding down keeps 0.999 at 99%, so 100% is not announced early. Plain truncation would
    // turn 0.29 into 28%, because the stored float lies slightly below it, so the function has to
    // allow for that small error without lifting 0.999 to 100%.
    const std::pair<float, const char*> table[] = {
        {0.0f, "0%"}, {0.5f, "50%"}, {1.0f / 3.0f, "33%"}, {0.999f, "99%"}, {1.0f, "100%"},
        {0.29f, "29%"},  // 28.999… in binary: no percent lost to the float's representation
        {-0.5f, "0%"},   {1.5f, "100%"},  // outside the bar's range: held to it
    };
    for (const auto& [fraction, percent] : table) {
        SCOPED_TRACE(fraction);
        EXPECT_EQ(progress_percent(fraction), percent);
    }
}

// The same two conditions the Finish action is tested for in the navigation tests, checked here in
// all four combinations.
TEST(PageLogicLaunch, OnlyWithTheBoxCheckedAndAFolderReported) {
    EXPECT_TRUE(should_launch_on_finish(true, std::string("C:\\Games\\Tamrik Launcher")));
    EXPECT_FALSE(should_launch_on_finish(false, std::string("C:\\Games\\Tamrik Launcher")));
    EXPECT_FALSE(should_launch_on_finish(true, std::nullopt));
    EXPECT_FALSE(should_launch_on_finish(false, std::nullopt));
}

}  // namespace
}  // namespace tamrik
