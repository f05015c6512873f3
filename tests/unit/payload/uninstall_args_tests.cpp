// The uninstaller's command line: the three forms Windows and the shortcut
// use, the hand-over to its temporary copy, and everything else refused.
#include <gtest/gtest.h>

#include "uninstall_args.h"

namespace velmora {
namespace {

TEST(UninstallArgsTests, AcceptsTheFormsWindowsAndTheShortcutUse) {
    // Silence needs both switches in this order. An empty command line is accepted and means the
    // same as --uninstall alone.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, false},
        {{"--uninstall"}, false},
        {{"--uninstall", "--silent"}, true},
    };
    for (const auto& [args, silent] : cases) {
        const auto parsed = parse_uninstall_args(args);
        // The argument count identifies the failing row, since the three rows have 0, 1 and 2
        // arguments.
        ASSERT_TRUE(parsed.has_value()) << args.size();
        ASSERT_TRUE(std::holds_alternative<UninstallRequest>(*parsed));
        EXPECT_EQ(std::get<UninstallRequest>(*parsed).silent, silent);
    }
}

// Order, repetition and letter case all matter. After --finish-removal exactly three values must
// follow, two nonzero numbers and a non-empty path: 0, -4 and 4x each fail as a number, and a
// fourth value fails the whole line.
TEST(UninstallArgsTests, RefusesEverythingElseNamingTheArguments) {
    // The expected text is a fixed prefix and then the arguments as given, joined by single
    // spaces. One that is empty or holds a space is quoted, so C:\Program Files gets quotes while
    // C:\x.exe stays bare.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--silent"}, "неверные аргументы: --silent"},
        {{"--silent", "--uninstall"}, "неверные аргументы: --silent --uninstall"},
        {{"--uninstall", "--silent", "--silent"}, "неверные аргументы: --uninstall --silent --silent"},
        {{"--uninstall", "--Silent"}, "неверные аргументы: --uninstall --Silent"},
        {{"--UNINSTALL"}, "неверные аргументы: --UNINSTALL"},
        {{"/S"}, "неверные аргументы: /S"},
        {{""}, "неверные аргументы: \"\""},
        {{"--uninstall", "C:\\Program Files"}, "неверные аргументы: --uninstall \"C:\\Program Files\""},
        {{"--finish-removal"}, "неверные аргументы: --finish-removal"},
        {{"--finish-removal", "12"}, "неверные аргументы: --finish-removal 12"},
        {{"--finish-removal", "4", "C:\\x.exe"}, "неверные аргументы: --finish-removal 4 C:\\x.exe"},
        {{"--finish-removal", "0", "8", "C:\\x.exe"}, "неверные аргументы: --finish-removal 0 8 C:\\x.exe"},
        {{"--finish-removal", "4", "0", "C:\\x.exe"}, "неверные аргументы: --finish-removal 4 0 C:\\x.exe"},
        {{"--finish-removal", "-4", "8", "C:\\x.exe"}, "неверные аргументы: --finish-removal -4 8 C:\\x.exe"},
        {{"--finish-removal", "4x", "8", "C:\\x.exe"}, "неверные аргументы: --finish-removal 4x 8 C:\\x.exe"},
        {{"--finish-removal", "4", "8", ""}, "неверные аргументы: --finish-removal 4 8 \"\""},
        {{"--finish-removal", "4", "8", "C:\\x.exe", "y"}, "неверные аргументы: --finish-removal 4 8 C:\\x.exe y"},
    };
    for (const auto& [args, message] : cases) {
        const auto parsed = parse_uninstall_args(args);
        // Stops here on an accepted line, because error() may only be read when there is no value.
        ASSERT_FALSE(parsed.has_value()) << message;
        EXPECT_EQ(parsed.error(), message);
    }
}

TEST(UninstallArgsTests, HandOverReadsBackWhatItWrites) {
    const std::string exe = "C:\\Игры\\Вельмора\\uninstall.exe";
    // The two handle values differ, so a writer and parser that disagreed on their order would
    // fail below. The Cyrillic path checks that non-ASCII text survives the round trip.
    const auto parsed = parse_uninstall_args(finish_removal_args(0x2a4, 0x1b0, exe));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_TRUE(std::holds_alternative<FinishRemovalRequest>(*parsed));
    EXPECT_EQ(std::get<FinishRemovalRequest>(*parsed).process_handle, 0x2a4u);
    EXPECT_EQ(std::get<FinishRemovalRequest>(*parsed).file_handle, 0x1b0u);
    EXPECT_EQ(std::get<FinishRemovalRequest>(*parsed).exe_path, exe);
}

}  // namespace
}  // namespace velmora
