// The installer's command line as a script sees it: exact bytes on both
// outputs and the exit code.
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "process_runner.h"

namespace tamrik {
namespace {

using test::installer_exe;
using test::run_process;

// Spelled out: a changed line of the help fails here.
const std::string HELP_LINES =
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
    "  --help             показать это сообщение\n";
// The program prints one more line break after the help, so the output ends in a blank line.
const std::string HELP = HELP_LINES + "\n";

// An error puts its message first, then a blank line, then the same help text that --help prints.
std::string error_output(const std::string& message) {
    return "error: " + message + "\n\n" + HELP_LINES + "\n";
}

// Arguments are read from left to right and help ends the reading, so the unknown flag after
// --help is never reported. In the last case "x" is taken as the folder, and -h is still seen as a
// flag after it.
TEST(CommandLineE2eTests, HelpGoesToStandardOutput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--help", "--bogus"}, {"--dest", "x", "-h"}}) {
        const auto r = run_process(installer_exe(), args);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.out, HELP);
        EXPECT_EQ(r.err, "");
    }
}

// The first problem decides: --bogus before --help is an error, while the reverse order above
// gives the help. Flags match exactly, so --HELP, -help and --dest=C:\Games are all unknown, and a
// flag that needs a path fails when it comes last.
TEST(CommandLineE2eTests, ArgumentErrorsGoToStandardErrorWithTheHelp) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--dest"}, "--dest требует путь"},
        {{"--silent", "--dest"}, "--dest требует путь"},
        {{"--HELP"}, "неизвестный флаг: --HELP"},
        {{"-help"}, "неизвестный флаг: -help"},
        {{"/S"}, "неизвестный флаг: /S"},
        {{"--dest=C:\\Games"}, "неизвестный флаг: --dest=C:\\Games"},
        {{"install"}, "неизвестный флаг: install"},
        {{"--bogus", "--help"}, "неизвестный флаг: --bogus"},
        {{""}, "неизвестный флаг: "},
        {{"--путь"}, "неизвестный флаг: --путь"},
        {{"--log"}, "--log требует путь"},
        {{"--silent", "--log", ""}, "--log требует путь"},
        {{"--log", "", "--silent"}, "--log требует путь"},
    };
    // The message is attached to each check because it tells which case of the table failed.
    for (const auto& [args, message] : cases) {
        const auto r = run_process(installer_exe(), args);
        EXPECT_EQ(r.exit_code, 1u) << message;
        EXPECT_EQ(r.out, "") << message;
        EXPECT_EQ(r.err, error_output(message));
    }
}

// Without any handle the help and errors show in a message box
// (terminal_output_e2e_tests.cpp).

TEST(CommandLineE2eTests, LoggingFilterFallsBackSilently) {
    // A logging filter that cannot be parsed must neither stop the program nor add a warning to
    // its output, since scripts compare both outputs byte for byte.
    test::ProcessOptions bad_filter;
    bad_filter.env["TAMRIK_LOG"] = "not a filter";
    bad_filter.env["NO_COLOR"] = "";
    const auto r = run_process(installer_exe(), {"--help"}, bad_filter);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.out, HELP);
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tamrik
