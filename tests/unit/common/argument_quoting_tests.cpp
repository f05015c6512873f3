/*
 * Checks that a list of arguments joined into one Windows parameter string splits back into the
 * same list. One table fixes the exact quoted form of single arguments. The other tests pass the
 * output of join_quoted to CommandLineToArgvW and compare the result with the input, first for
 * chosen lists and then for generated ones.
 */
#include "common/argument_quoting.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <random>

#include "common/text.h"

namespace tamrik {
namespace {

// What the system's own splitter makes of our parameter string.
std::vector<std::string> split_by_system(const std::string& parameters) {
    // The splitter treats the first token as the program name and parses it by simpler rules, so a
    // dummy name fills that place and the loop starts at 1.
    const std::wstring line = L"prog.exe " + to_wide(parameters);
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(to_utf8(argv[i]));
    // The pointer array and its strings are one block, so a single LocalFree releases them, after
    // the copies are made.
    LocalFree(argv);
    return out;
}

TEST(ArgumentQuotingTests, QuotesOnlyWhatNeedsIt) {
    // Backslashes double only in front of a quote. "D:\My Games\" needs quotes for its space, so
    // its last backslash meets the closing quote and becomes two; "C:\Games\" has no space and
    // stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"--silent", "--silent"},
        {"C:\\Games\\", "C:\\Games\\"},
        {"", "\"\""},
        {"D:\\My Games", "\"D:\\My Games\""},
        {"D:\\My Games\\", "\"D:\\My Games\\\\\""},
        {"a\tb", "\"a\tb\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"Вельмора Лаунчер", "\"Вельмора Лаунчер\""},
    };
    for (const auto& [arg, quoted] : cases) EXPECT_EQ(quote_arg(arg), quoted) << arg;
}

// Microsoft's documented parsing examples, read back in the other direction.
TEST(ArgumentQuotingTests, DocumentedExamplesRoundTrip) {
    const std::vector<std::vector<std::string>> cases = {
        {"abc", "d", "e"},
        {"a\\\\\\b", "de fg", "h"},
        {"a\\\"b", "c", "d"},
        {"a\\\\b c", "d", "e"},
        {"ab\" c d"},
        {"", "--silent"},
        {"--dest", "", "--silent"},
        {"--dest", "D:\\My Games\\", "--silent"},
    };
    for (const auto& args : cases) EXPECT_EQ(split_by_system(join_quoted(args)), args);
}

TEST(ArgumentQuotingTests, GeneratedArgumentsRoundTrip) {
    const std::vector<std::string> pieces = {" ", "\t", "\"", "\\", "a", "Z", "ж", "Ё", "\\\\", "\"\""};
    // With a fixed seed mt19937 yields the same numbers on each run, so a failing list can be
    // reproduced.
    std::mt19937 random(20261217);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> args(1 + random() % 4);
        for (auto& arg : args) {
            const int length = random() % 8;  // 0 gives the empty argument
            for (int i = 0; i < length; ++i) arg += pieces[random() % pieces.size()];
        }
        ASSERT_EQ(split_by_system(join_quoted(args)), args) << join_quoted(args);
    }
}

}  // namespace
}  // namespace tamrik
