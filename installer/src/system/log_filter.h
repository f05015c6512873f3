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

// The target of the run's own record: arguments, steps, files, registry
// values, shortcuts, the outcome.
inline constexpr std::string_view RUN_LOG_TARGET = "install";

std::optional<LogLevel> parse_log_level(std::string_view name);
// No value when any directive cannot be parsed; the caller then uses "info".
std::optional<LogFilter> parse_log_filter(std::string_view text);

// The lowest level of the target's records that standard output shows: the
// target's own directive, else the global one. The run's record reaches
// standard output only through a directive of its own, so the console
// installation's output stays exactly what scripts read.
LogLevel standard_output_level(const LogFilter& filter, std::string_view target);

// The lowest level the log file receives: info, or lower when the filter asks
// for more (debug, trace); never less than info.
LogLevel log_file_level(const LogFilter& filter, std::string_view target);

}  // namespace tamrik
