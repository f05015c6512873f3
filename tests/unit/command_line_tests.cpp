/*
 * Pins down how an argument list turns into install options, a help request or an error, and which
 * run mode and quietness the same list selects. Two helpers unwrap the result of parse_arguments,
 * one into the options and one into the error text, so the tables can compare plain values. The
 * mode tests pass the raw list to select_mode and is_quiet rather than the parsed options, so a
 * list can be read differently there. The last test fixes the wording and line layout of the
 * printed help and error.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using Args = std::vector<std::string>;

// The EXPECT only records a wrong outcome and goes on; std::get then throws
// std::bad_variant_access, so no made-up options reach the comparison.
InstallOptions options_of(const Args& args) {
    auto outcome = parse_arguments(args);
    EXPECT_TRUE(std::holds_alternative<InstallOptions>(outcome));
    return std::get<InstallOptions>(outcome);
}

// Options and a help request both come back as the marker text, so an argument that was wrongly
// accepted shows up as a plain text mismatch.
std::string error_of(const Args& args) {
    auto outcome = parse_arguments(args);
    if (auto* e = std::get_if<ArgumentError>(&outcome)) return e->message;
    return "<no error>";
}

TEST(CommandLineTests, FlagsFillTheOptions) {
    struct Case {
        Args args;
        InstallOptions expected;
    };
    // The argument after --dest is taken as its value even when it looks like a flag, and the last
    // --dest wins: "a" then "b" leaves "b". The final row fills the options by position, path
    // first and then the four switches, so it depends on the field order of InstallOptions.
    const Case cases[] = {
        {{}, {}},
        {{"--desktop"}, {.desktop = true}},
        {{"--overwrite"}, {.overwrite = true}},
        {{"--no-shortcuts"}, {.no_shortcuts = true}},
        {{"--system"}, {.system = true}},
        {{"--gui", "--silent"}, {}},
        {{"--dest", "D:\\Games"}, {.dest = "D:\\Games"}},
        {{"--dest", "a", "--dest", "b"}, {.dest = "b"}},
        {{"--dest", "--silent"}, {.dest = "--silent"}},
        {{"--dest", "-h"}, {.dest = "-h"}},
        {{"--desktop", "--desktop", "--system"}, {.desktop = true, .system = true}},
        {{"--silent", "--dest", "C:\\x y", "--desktop", "--overwrite", "--no-shortcuts", "--system"},
         {"C:\\x y", true, true, true, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(options_of(c.args), c.expected) << ::testing::PrintToString(c.args);
}

TEST(CommandLineTests, HelpAndErrorsStopAtTheFirstDecidingArgument) {
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"-h"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"--help", "--bogus"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"--dest", "x", "-h"})));
    // The mirror of "--help --bogus" above: the list is read from the left, so here the unknown
    // flag decides before --help is reached.
    EXPECT_EQ(error_of({"--bogus", "--help"}), "неизвестный флаг: --bogus");
}

TEST(CommandLineTests, RejectsEverythingThatIsNotAnExactFlag) {
    const std::pair<Args, std::string> cases[] = {
        {{"--dest"}, "--dest требует путь"},
        {{"--silent", "--dest"}, "--dest требует путь"},
        // An empty folder would silently mean the current one.
        {{"--dest", ""}, "--dest требует путь"},
        {{"--silent", "--dest", "", "--overwrite"}, "--dest требует путь"},
        {{"--HELP"}, "неизвестный флаг: --HELP"},
        {{"-help"}, "неизвестный флаг: -help"},
        {{"/?"}, "неизвестный флаг: /?"},
        {{"/silent"}, "неизвестный флаг: /silent"},
        {{"--dest=C:\\x"}, "неизвестный флаг: --dest=C:\\x"},
        {{"install"}, "неизвестный флаг: install"},
        {{"--sil"}, "неизвестный флаг: --sil"},
        {{"-hs"}, "неизвестный флаг: -hs"},
        {{""}, "неизвестный флаг: "},
        {{"--папка"}, "неизвестный флаг: --папка"},
    };
    for (const auto& [args, message] : cases) EXPECT_EQ(error_of(args), message);
}

TEST(CommandLineTests, ModeSelection) {
    // After "--dest", the text "--silent" is a path to the parser but still makes the run quiet
    // here. --gui outranks --silent and --dest for the mode, yet quiet stays true.
    const std::tuple<Args, RunMode, bool> cases[] = {
        {{}, RunMode::Wizard, false},
        {{"--system"}, RunMode::Wizard, false},
        {{"--gui"}, RunMode::Wizard, false},
        {{"--desktop"}, RunMode::Console, false},
        {{"--overwrite"}, RunMode::Console, false},
        {{"--no-shortcuts"}, RunMode::Console, false},
        {{"--dest", "x"}, RunMode::Console, false},
        {{"--silent"}, RunMode::Console, true},
        {{"--dest", "--silent"}, RunMode::Console, true},
        {{"--gui", "--silent", "--dest", "D:\\x"}, RunMode::Wizard, true},
        {{"--system", "--silent"}, RunMode::Console, true},
    };
    for (const auto& [args, mode, quiet] : cases) {
        EXPECT_EQ(select_mode(args), mode) << ::testing::PrintToString(args);
        EXPECT_EQ(is_quiet(args), quiet) << ::testing::PrintToString(args);
    }
}

TEST(CommandLineTests, OutputForms) {
    const std::string help = help_output();
    EXPECT_TRUE(help.starts_with("tamrik-installer - установщик Вельмора Launcher\n\n"));
    EXPECT_TRUE(help.ends_with("  --help             показать это сообщение\n\n"));
    // The newline count ties the test to the length of the help, so adding or dropping a line
    // there means changing 13 too.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 13);
    EXPECT_EQ(argument_error_output({"--dest требует путь"}),
              "error: --dest требует путь\n\n" + std::string(HELP_TEXT) + "\n");
}

}  // namespace
}  // namespace tamrik
