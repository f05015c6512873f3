// The written-out splitting rules that the host fuzzers rely on, checked
// against the system's CommandLineToArgvW.
#include "command_line_splitter.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <random>

#include "common/text.h"

namespace tamrik::test {
namespace {

std::vector<std::string> split_by_system(const std::string& line) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(to_wide(line).c_str(), &count);
    std::vector<std::string> out;
    if (argv == nullptr) return out;
    for (int i = 0; i < count; ++i) out.push_back(to_utf8(argv[i]));
    LocalFree(argv);
    return out;
}

TEST(CommandLineSplitterTests, DocumentedExamples) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"p \"abc\" d e", {"p", "abc", "d", "e"}},
        {"p a\\\\\\b d\"e f\"g h", {"p", "a\\\\\\b", "de fg", "h"}},
        {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
        {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
        {"p \"\" x", {"p", "", "x"}},
        {"\"C:\\Program Files\\p.exe\" x", {"C:\\Program Files\\p.exe", "x"}},
        {"p   ", {"p"}},
        {"p", {"p"}},
    };
    for (const auto& [line, args] : cases) {
        EXPECT_EQ(split_command_line(line), args) << line;
        EXPECT_EQ(split_by_system(line), args) << line;
    }
}

// Runs of quotes and backslashes in every arrangement are where splitters
// differ; random lines over a small alphabet reach them all.
TEST(CommandLineSplitterTests, AgreesWithTheSystemOnGeneratedLines) {
    const std::vector<std::string> pieces = {" ", "\t", "\"", "\\", "a", "ж", "\n", "\"\"", "\\\\"};
    std::mt19937 random(7321);
    for (int round = 0; round < 5000; ++round) {
        std::string line = "prog.exe ";
        const int length = random() % 14;
        for (int i = 0; i < length; ++i) line += pieces[random() % pieces.size()];
        ASSERT_EQ(split_command_line(line), split_by_system(line)) << line;
    }
}

}  // namespace
}  // namespace tamrik::test
