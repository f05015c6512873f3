// The license box's column of paragraphs: splitting, stacking, the part in
// view, and the scroll keys.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "wizard/flow/text_column.h"

namespace tamrik {
namespace {

TEST(TextColumnTest, ParagraphsAreTheLinesAndAFinalLineFeedStartsNoLine) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> paragraphs;
    };
    const Case table[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\nb", {"a", "b"}},
        {"-----\n\n1. ТЕРМИНЫ\n", {"-----", "", "1. ТЕРМИНЫ"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_paragraphs(c.text), c.paragraphs);
    }
}

TEST(TextColumnTest, ParagraphsStackWithoutGaps) {
    const TextColumn column = stack_paragraphs({10, 20, 5});
    EXPECT_EQ(column.tops, (std::vector<float>{0, 10, 30}));
    EXPECT_EQ(column.height, 35);
    EXPECT_EQ(stack_paragraphs({}).height, 0);
}

TEST(TextColumnTest, OnlyParagraphsThatShowAnyPartAreInView) {
    const TextColumn column = stack_paragraphs({10, 20, 5});
    struct Case {
        float top, bottom;
        ParagraphRange range;
    };
    const Case table[] = {
        {0, 10, {0, 1}},    // exactly the first
        {5, 15, {0, 2}},    // across a boundary
        {10, 30, {1, 2}},   // exactly the second
        {29, 31, {1, 3}},   // one pixel of each
        {0, 100, {0, 3}},   // a view taller than the column
        {35, 50, {3, 3}},   // below the end: none
        {-5, 0, {0, 0}},    // above the top: none
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom);
        EXPECT_EQ(paragraphs_in_view(column, c.top, c.bottom), c.range);
    }
}

TEST(TextColumnTest, AViewPastTheMiddleOfALongTextTakesOnlyItsFewParagraphs) {
    // Like the agreement: 310 lines of one text line each, a 360-pixel view.
    const TextColumn column = stack_paragraphs(std::vector<float>(310, 11.0f));
    const ParagraphRange range = paragraphs_in_view(column, 1705, 2065);
    EXPECT_EQ(range, (ParagraphRange{155, 188}));
    const ParagraphRange end = paragraphs_in_view(column, column.height - 360, column.height);
    EXPECT_EQ(end.last, 310u);
    EXPECT_LE(end.last - end.first, 34u);
}

TEST(TextColumnTest, ScrollKeysMoveByLineOrPageAndStopAtBothEnds) {
    struct Case {
        float scroll;
        ScrollKey key;
        float expected;
    };
    // Column 1000 pixels taller than the 360-pixel view, 11-pixel lines.
    const Case table[] = {
        {0, ScrollKey::LineDown, 11},   {100, ScrollKey::LineUp, 89},
        {0, ScrollKey::LineUp, 0},      {995, ScrollKey::LineDown, 1000},
        {0, ScrollKey::PageDown, 349},  {500, ScrollKey::PageUp, 151},
        {900, ScrollKey::PageDown, 1000}, {100, ScrollKey::PageUp, 0},
        {500, ScrollKey::Home, 0},      {500, ScrollKey::End, 1000},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.scroll << " key " << static_cast<int>(c.key));
        EXPECT_EQ(scroll_after_key(c.scroll, 1000, 11, 360, c.key), c.expected);
    }
    // A text shorter than its view does not scroll at all.
    EXPECT_EQ(scroll_after_key(0, -20, 11, 360, ScrollKey::End), 0);
    EXPECT_EQ(scroll_after_key(0, 0, 11, 360, ScrollKey::PageDown), 0);
}

}  // namespace
}  // namespace tamrik
