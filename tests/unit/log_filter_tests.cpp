/*
 * Checks how a comma-separated text becomes one general level plus levels for named parts, and
 * that a single bad piece leaves no filter at all.
 */
#include "log_filter.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(LogFilterTests, ParsesDirectives) {
    EXPECT_EQ(parse_log_filter("debug"), (LogFilter{LogLevel::Debug, {}}));
    // With no general level given, Info applies.
    EXPECT_EQ(parse_log_filter(""), (LogFilter{LogLevel::Info, {}}));
    EXPECT_EQ(parse_log_filter("warn,window=trace"),
              (LogFilter{LogLevel::Warn, {{"window", LogLevel::Trace}}}));
    // The general level may come last, and a space after the comma is ignored.
    EXPECT_EQ(parse_log_filter("gl=off, error"), (LogFilter{LogLevel::Error, {{"gl", LogLevel::Off}}}));
}

TEST(LogFilterTests, AnyBadDirectiveRejectsTheWholeFilter) {
    for (const char* text : {"verbose", "info,nonsense", "=debug", "window=", "window=loud", "INFO"})
        EXPECT_FALSE(parse_log_filter(text).has_value()) << text;
}

}  // namespace
}  // namespace tamrik
