/*
 * Checks how a filter text is parsed into a default level with levels for named targets, and what
 * that parsed filter then means for the two places log lines go. Parsing either yields a whole
 * filter or nothing, so the level functions are asked only after it succeeded. Both take the same
 * filter and target but answer differently, which is why each case in the table carries two
 * expected levels.
 */
#include "system/log_filter.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(LogFilterTests, ParsesDirectives) {
    EXPECT_EQ(parse_log_filter("debug"), (LogFilter{LogLevel::Debug, {}}));
    // Empty text is a valid filter and means Info, unlike the malformed texts in the next test.
    EXPECT_EQ(parse_log_filter(""), (LogFilter{LogLevel::Info, {}}));
    EXPECT_EQ(parse_log_filter("warn,window=trace"),
              (LogFilter{LogLevel::Warn, {{"window", LogLevel::Trace}}}));
    // The default may come after a named target, and a space after the comma is ignored.
    EXPECT_EQ(parse_log_filter("gl=off, error"), (LogFilter{LogLevel::Error, {{"gl", LogLevel::Off}}}));
}

TEST(LogFilterTests, AnyBadDirectiveRejectsTheWholeFilter) {
    // A valid first directive does not rescue a bad second one, and level names must be in lower
    // case.
    for (const char* text : {"verbose", "info,nonsense", "=debug", "window=", "window=loud", "INFO"})
        EXPECT_FALSE(parse_log_filter(text).has_value()) << text;
}

// Standard output keeps TAMRIK_LOG's filter, and the run's record reaches it
// only when named; the log file gets info and above whatever the filter says,
// and more when the filter asks for more.
TEST(LogFilterTests, LevelsOfStandardOutputAndLogFile) {
    struct Case {
        const char* filter;
        const char* target;
        LogLevel standard_output;
        LogLevel log_file;
    };
    // The install target ignores the default on standard output but not in the file: debug gives
    // Off and Debug. When a target is named twice the last one wins, so install=debug,install=warn
    // gives Warn on standard output, and the file falls back to its Info floor.
    const Case cases[] = {
        {"info", "window", LogLevel::Info, LogLevel::Info},
        {"info", "install", LogLevel::Off, LogLevel::Info},
        {"off", "window", LogLevel::Off, LogLevel::Info},
        {"off", "install", LogLevel::Off, LogLevel::Info},
        {"error", "gl", LogLevel::Error, LogLevel::Info},
        {"debug", "window", LogLevel::Debug, LogLevel::Debug},
        {"debug", "install", LogLevel::Off, LogLevel::Debug},
        {"trace", "install", LogLevel::Off, LogLevel::Trace},
        {"install=info", "install", LogLevel::Info, LogLevel::Info},
        {"off,install=debug", "install", LogLevel::Debug, LogLevel::Debug},
        {"install=debug,install=warn", "install", LogLevel::Warn, LogLevel::Info},
        {"warn,window=trace", "window", LogLevel::Trace, LogLevel::Trace},
        {"warn,window=trace", "gl", LogLevel::Warn, LogLevel::Info},
    };
    for (const Case& c : cases) {
        const auto filter = parse_log_filter(c.filter);
        // Stops the test here on a failed parse, since the filter is dereferenced next.
        ASSERT_TRUE(filter.has_value()) << c.filter;
        EXPECT_EQ(standard_output_level(*filter, c.target), c.standard_output) << c.filter << " " << c.target;
        EXPECT_EQ(log_file_level(*filter, c.target), c.log_file) << c.filter << " " << c.target;
    }
}

}  // namespace
}  // namespace tamrik
