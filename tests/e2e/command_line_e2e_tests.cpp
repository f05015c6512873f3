// The installer's command line as a script sees it: exact bytes on both
// outputs and the exit code.
#include <gtest/gtest.h>

#include "command_line.h"
#include "process_runner.h"

namespace tamrik {
namespace {

using test::installer_exe;
using test::run_process;

const std::string HELP = std::string(HELP_TEXT) + "\n";

std::string error_output(const std::string& message) {
    return "error: " + message + "\n\n" + std::string(HELP_TEXT) + "\n";
}

TEST(CommandLineE2eTests, HelpGoesToStandardOutput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--help", "--bogus"}, {"--dest", "x", "-h"}}) {
        const auto r = run_process(installer_exe(), args);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.out, HELP);
        EXPECT_EQ(r.err, "");
    }
}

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
    };
    for (const auto& [args, message] : cases) {
        const auto r = run_process(installer_exe(), args);
        EXPECT_EQ(r.exit_code, 1u) << message;
        EXPECT_EQ(r.out, "") << message;
        EXPECT_EQ(r.err, error_output(message));
    }
}

TEST(CommandLineE2eTests, MissingHandlesDropTheOutputButKeepTheExitCode) {
    test::ProcessOptions no_handles;
    no_handles.stdout_handle = false;
    no_handles.stderr_handle = false;
    EXPECT_EQ(run_process(installer_exe(), {"--help"}, no_handles).exit_code, 0u);
    EXPECT_EQ(run_process(installer_exe(), {"--bogus"}, no_handles).exit_code, 1u);
}

TEST(CommandLineE2eTests, LoggingFilterFallsBackSilently) {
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
