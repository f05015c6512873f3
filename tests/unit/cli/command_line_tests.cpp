/*
 * Checks the command line functions against tables of argument lists and expected results.
 * options_of and error_of unwrap the variant that parse_arguments returns, so that a table row
 * needs only the options or the message. The mode, the quiet setting and the log path are read
 * from the raw argument list by functions of their own, and their tables include lists that the
 * parser refuses. The last test compares the printed texts.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using Args = std::vector<std::string>;

// EXPECT_TRUE records a failure and carries on. For any other outcome std::get then throws, which
// ends the test before the remaining rows run.
InstallOptions options_of(const Args& args) {
    auto outcome = parse_arguments(args);
    EXPECT_TRUE(std::holds_alternative<InstallOptions>(outcome));
    return std::get<InstallOptions>(outcome);
}

// Options and a help request both come back as the marker text, which equals none of the expected
// messages, so the comparison fails and shows it.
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
    // --dest takes whatever follows it, even something shaped like a flag: after --dest --silent
    // the folder is "--silent". Of two --dest the last one counts, and a repeated --desktop is the
    // same as one. --gui and --silent leave the options at their defaults. The last row fills the
    // fields by position, so reordering InstallOptions can change its meaning.
    const Case cases[] = {
        {{}, {}},
        {{"--desktop"}, {.desktop = true}},
        {{"--overwrite"}, {.overwrite = true}},
        {{"--no-shortcuts"}, {.no_shortcuts = true}},
        {{"--system"}, {.system = true}},
        {{"--close-apps"}, {.close_apps = true}},
        {{"--allow-downgrade"}, {.allow_downgrade = true}},
        {{"--gui", "--silent"}, {}},
        {{"--dest", "D:\\Games"}, {.dest = "D:\\Games"}},
        {{"--dest", "a", "--dest", "b"}, {.dest = "b"}},
        {{"--dest", "--silent"}, {.dest = "--silent"}},
        {{"--dest", "-h"}, {.dest = "-h"}},
        {{"--desktop", "--desktop", "--system"}, {.desktop = true, .system = true}},
        // The log file is no installation option.
        {{"--log", "C:\\setup.log"}, {}},
        {{"--log", "--dest", "--dest", "x"}, {.dest = "x"}},
        {{"--silent", "--dest", "C:\\x y", "--desktop", "--overwrite", "--no-shortcuts", "--system"},
         {"C:\\x y", true, true, true, true}},
    };
    // Whole structures are compared, so a flag that also changed another field would fail its row.
    // The printed arguments tell which row it was.
    for (const auto& c : cases) EXPECT_EQ(options_of(c.args), c.expected) << ::testing::PrintToString(c.args);
}

// Arguments are decided from left to right: --help before --bogus asks for help, while --bogus
// before --help is an error.
TEST(CommandLineTests, HelpAndErrorsStopAtTheFirstDecidingArgument) {
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"-h"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"--help", "--bogus"})));
    // Here -h is a flag because "x" has already served as the folder. Directly after --dest it
    // would be the folder itself, as in the table above.
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse_arguments({"--dest", "x", "-h"})));
    EXPECT_EQ(error_of({"--bogus", "--help"}), "неизвестный флаг: --bogus");
}

TEST(CommandLineTests, RejectsEverythingThatIsNotAnExactFlag) {
    // A flag must match in full and in case: a shortened --sil, the = form, a slash and the joined
    // -hs are all unknown, and the message repeats the argument unchanged. For an empty argument
    // it therefore ends after the colon and space. A path that is missing and a path that is empty
    // give the same message.
    const std::pair<Args, std::string> cases[] = {
        {{"--dest"}, "--dest требует путь"},
        {{"--silent", "--dest"}, "--dest требует путь"},
        // An empty folder would silently mean the current one.
        {{"--dest", ""}, "--dest требует путь"},
        {{"--silent", "--dest", "", "--overwrite"}, "--dest требует путь"},
        {{"--log"}, "--log требует путь"},
        {{"--silent", "--log"}, "--log требует путь"},
        {{"--log", ""}, "--log требует путь"},
        {{"--log", "", "--silent"}, "--log требует путь"},
        {{"--log=x.log"}, "неизвестный флаг: --log=x.log"},
        {{"--LOG", "x.log"}, "неизвестный флаг: --LOG"},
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
    // Each row holds the arguments, the mode and whether the run is quiet. --system or --log alone
    // still opens the wizard, the other installation flags choose the console, and --gui wins over
    // them. Mode and quiet are separate answers: --gui --silent is a wizard that is quiet. In the
    // row --dest --silent the run counts as quiet, although the parser takes that same --silent as
    // the folder.
    const std::tuple<Args, RunMode, bool> cases[] = {
        {{}, RunMode::Wizard, false},
        {{"--system"}, RunMode::Wizard, false},
        {{"--gui"}, RunMode::Wizard, false},
        {{"--desktop"}, RunMode::Console, false},
        {{"--overwrite"}, RunMode::Console, false},
        {{"--no-shortcuts"}, RunMode::Console, false},
        {{"--close-apps"}, RunMode::Console, false},
        {{"--close-apps", "--gui"}, RunMode::Wizard, false},
        {{"--allow-downgrade"}, RunMode::Console, false},
        {{"--dest", "x"}, RunMode::Console, false},
        {{"--silent"}, RunMode::Console, true},
        {{"--dest", "--silent"}, RunMode::Console, true},
        {{"--gui", "--silent", "--dest", "D:\\x"}, RunMode::Wizard, true},
        {{"--system", "--silent"}, RunMode::Console, true},
        // The log alone adds no installation flag: the wizard, logged.
        {{"--log", "x.log"}, RunMode::Wizard, false},
        {{"--log", "x.log", "--silent"}, RunMode::Console, true},
    };
    for (const auto& [args, mode, quiet] : cases) {
        // Both checks are EXPECT, so a wrong mode does not hide a wrong quiet result in the same
        // row.
        EXPECT_EQ(select_mode(args), mode) << ::testing::PrintToString(args);
        EXPECT_EQ(is_quiet(args), quiet) << ::testing::PrintToString(args);
    }
}

// The log file is the one the parser reads before it stops: a script's log
// still names an argument error that comes after it.
TEST(CommandLineTests, LogPathIsTheLastOneBeforeTheParserStops) {
    // With --log a.log --bogus --log b.log the parser stops at --bogus, so a.log remains. A final
    // --log without a path does not undo an earlier one. Values are paired as in the parser: in
    // --dest --log x the --log is the folder and there is no log path, while --log --dest logs to
    // a file named "--dest".
    const std::pair<Args, std::optional<std::string>> cases[] = {
        {{}, std::nullopt},
        {{"--silent"}, std::nullopt},
        {{"--log", "a.log"}, "a.log"},
        {{"--log", "a.log", "--log", "b.log"}, "b.log"},
        {{"--log", "a.log", "--bogus", "--log", "b.log"}, "a.log"},
        {{"--log", "a.log", "--help", "--log", "b.log"}, "a.log"},
        {{"--bogus", "--log", "a.log"}, std::nullopt},
        {{"--log", "a.log", "--log"}, "a.log"},
        {{"--dest", "--log", "x"}, std::nullopt},
        {{"--log", "--dest"}, "--dest"},
        {{"--log", "C:\\Журналы\\установка 1.log"}, "C:\\Журналы\\установка 1.log"},
    };
    for (const auto& [args, path] : cases)
        EXPECT_EQ(log_path_argument(args), path) << ::testing::PrintToString(args);
}

TEST(CommandLineTests, OutputForms) {
    const std::string help = help_output();
    // The text is compared whole, so a change to the wording, the column spacing or the closing
    // blank line has to be made here as well.
    EXPECT_EQ(help,
              "tamrik-installer - установщик Вельмора Launcher\n"
              "\n"
              "  (без аргументов)   запустить GUI-wizard\n"
              "  --gui              явно запустить GUI (альтернатива)\n"
              "\n"
              "  --silent           CLI-режим, без окна (для CI / скриптов)\n"
              "  --dest <PATH>      установить в указанную директорию\n"
              "  --desktop          создать ярлык на рабочем столе\n"
              "  --overwrite        перезаписать существующую установку\n"
              "  --no-shortcuts     не создавать ярлыки (headless)\n"
              "  --system           установка для всех пользователей (требует UAC)\n"
              "  --close-apps       закрыть программы, занявшие файлы, и запустить их снова\n"
              "  --allow-downgrade  заменить установленную более новую версию\n"
              "  --log <PATH>       дописать журнал установки в файл\n"
              "  --help             показать это сообщение\n"
              "\n");
    // The expected text uses HELP_TEXT itself, so this checks only what surrounds it: the error
    // line, one blank line before the help and a newline after it.
    EXPECT_EQ(argument_error_output({"--dest требует путь"}),
              "error: --dest требует путь\n\n" + std::string(HELP_TEXT) + "\n");
}

}  // namespace
}  // namespace tamrik
