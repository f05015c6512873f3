// The license agreement shown on the wizard's license page: its encoding and
// the layout the page relies on (one paragraph per line, numbered sections).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "embedded/assets.h"

namespace tamrik {
namespace {

// Checks the text that license_text() returns, from its bytes up to its numbered structure.
// license_lines() cuts the text at line feeds, and the layout tests walk the result by index or
// line by line, so they share one notion of a line. Rows of hyphens divide the sections: one test
// finds them and inspects what follows each, while another tracks the current section and the next
// clause number as it reads on. Each test fetches the text afresh, so the tests depend on no order
// among themselves.
const std::string SEPARATOR(58, '-');

// The lines without their line feeds; the text ends with one, so nothing
// follows the last.
std::vector<std::string> license_lines() {
    std::vector<std::string> lines;
    std::string_view text = license_text();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            // A last line without a line feed is kept, so the layout tests still see it; the
            // missing feed itself is reported by the encoding test.
            lines.emplace_back(text);
            break;
        }
        lines.emplace_back(text.substr(0, end));
        // Skips the feed as well: "a\n\nb\n" gives "a", "" and "b", and then the view is empty and
        // the loop ends.
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool has_lower_case_letter(std::string_view utf8) {
    for (wchar_t c : to_wide(utf8)) {
        // ё lies outside the range а to я in Unicode, so it needs its own comparison. Digits and
        // punctuation count as neither case.
        if ((c >= L'a' && c <= L'z') || (c >= L'а' && c <= L'я') || c == L'ё') return true;
    }
    return false;
}

TEST(LicenseText, IsUtf8WithLineFeedsOnly) {
    const std::string_view text = license_text();
    ASSERT_FALSE(text.empty());
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
    // The trip through wide characters must reproduce each byte, so a sequence replaced or dropped
    // on the way shows up as a difference.
    EXPECT_EQ(to_utf8(to_wide(text)), text) << "valid UTF-8";
    EXPECT_EQ(text.find('\r'), std::string_view::npos);
    EXPECT_EQ(text.find('\t'), std::string_view::npos);
    EXPECT_TRUE(text.ends_with("\n"));
    EXPECT_FALSE(text.ends_with("\n\n"));
    for (const std::string& line : license_lines()) {
        EXPECT_FALSE(line.ends_with(" ")) << "trailing space: " << line;
    }
}

TEST(LicenseText, ParagraphsAreSingleLinesBetweenSingleEmptyLines) {
    const std::vector<std::string> lines = license_lines();
    ASSERT_FALSE(lines.empty());
    // Together with the alternation below, a last line with text means an odd number of lines,
    // such as text, empty, text.
    EXPECT_FALSE(lines.back().empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Paragraph, empty, paragraph, ...: the even lines carry the text.
        EXPECT_EQ(lines[i].empty(), i % 2 == 1) << "line " << i + 1 << ": " << lines[i];
    }
}

TEST(LicenseText, OpensWithTheEffectiveDateAndAnIntroduction) {
    const std::vector<std::string> lines = license_lines();
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Дата вступления в силу: 1 марта 2025 г.");
    const auto first_separator = std::find(lines.begin(), lines.end(), SEPARATOR);
    EXPECT_GE(std::count_if(lines.begin() + 1, first_separator, [](const std::string& l) { return !l.empty(); }), 2)
        << "an introduction before the first section";
}

TEST(LicenseText, HasSeventeenSectionsEachOpenedBySeparatorAndCapitalHeading) {
    const std::vector<std::string> lines = license_lines();
    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // find_first_not_of also returns npos for an empty line, hence the first condition. A row
        // of hyphens of any length counts as a separator here, so one of 57 is reported for its
        // size instead of being overlooked.
        const bool only_hyphens = !lines[i].empty() && lines[i].find_first_not_of('-') == std::string::npos;
        if (only_hyphens) {
            EXPECT_EQ(lines[i].size(), 58u) << "separator on line " << i + 1;
            separators.push_back(i);
        }
    }
    // Fatal, because the loop below indexes the first 17 separators and the closing block starts
    // from the last one.
    ASSERT_EQ(separators.size(), 18u) << "one per section and one before the closing block";
    for (std::size_t section = 1; section <= 17; ++section) {
        const std::size_t at = separators[section - 1];
        ASSERT_LT(at + 2, lines.size());
        EXPECT_EQ(lines[at + 1], "");
        const std::string& heading = lines[at + 2];
        const std::string number = std::to_string(section) + ". ";
        EXPECT_TRUE(heading.starts_with(number)) << heading;
        EXPECT_GT(heading.size(), number.size()) << heading;
        EXPECT_FALSE(has_lower_case_letter(heading)) << heading;
    }
    // The closing block: text, but no more headings or clauses.
    const std::regex numbered(R"(^\d+\.)");
    std::size_t closing_lines = 0;
    for (std::size_t i = separators.back() + 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        ++closing_lines;
        EXPECT_FALSE(std::regex_search(lines[i], numbered)) << lines[i];
    }
    EXPECT_GT(closing_lines, 0u);
}

TEST(LicenseText, ClausesAreNumberedInOrderWithinTheirSections) {
    const std::regex heading(R"(^(\d+)\. \S)");
    // The character after the second dot is optional and captured, so a clause such as "3.1.Text"
    // still matches and is reported for its missing space rather than skipped.
    const std::regex clause(R"(^(\d+)\.(\d+)\.(.?))");
    int section = 0;
    int expected_clause = 1;
    int clauses = 0;
    for (const std::string& line : license_lines()) {
        std::smatch m;
        if (std::regex_search(line, m, clause)) {
            EXPECT_EQ(std::stoi(m[1]), section) << line.substr(0, 60);
            EXPECT_EQ(std::stoi(m[2]), expected_clause) << line.substr(0, 60);
            EXPECT_EQ(m[3], " ") << line.substr(0, 60);
            // Continues from the number found, so one gap gives one failure: for 4.1, 4.3, 4.4
            // only 4.3 is reported.
            expected_clause = std::stoi(m[2]) + 1;
            ++clauses;
        } else if (std::regex_search(line, m, heading)) {
            EXPECT_EQ(std::stoi(m[1]), section + 1) << line;
            section = std::stoi(m[1]);
            expected_clause = 1;
        }
    }
    // The totals catch what the running order cannot: a clause missing at the end of a section, or
    // sections missing at the end of the text.
    EXPECT_EQ(section, 17);
    EXPECT_EQ(clauses, 127);
}

TEST(LicenseText, HasThreeListItems) {
    const std::vector<std::string> lines = license_lines();
    // The space after the hyphen keeps the separators out of the count.
    const auto items = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("- "); });
    EXPECT_EQ(items, 3);
}

TEST(LicenseText, NamesTheProductItsSupportAddressAndWebSite) {
    const std::string_view text = license_text();
    for (const char* name : {"Вельмора Лаунчер", "Orlend Studio", "support@velmora.orlend.studio",
                             "https://velmora.orlend.studio"}) {
        EXPECT_NE(text.find(name), std::string_view::npos) << name;
    }
}

}  // namespace
}  // namespace tamrik
