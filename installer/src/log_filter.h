#pragma once
// The TAMRIK_LOG filter: comma-separated directives, each a level name or
// target=level. Pure parsing; the logging set-up applies the result.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamrik {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Critical, Off };

struct LogFilter {
    LogLevel global = LogLevel::Info;
    std::vector<std::pair<std::string, LogLevel>> targets;
    friend bool operator==(const LogFilter&, const LogFilter&) = default;
};

std::optional<LogLevel> parse_log_level(std::string_view name);
// No value when any directive cannot be parsed; the caller then uses "info".
std::optional<LogFilter> parse_log_filter(std::string_view text);

}  // namespace tamrik
