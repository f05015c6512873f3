#pragma once
// The run's own record: what the installation does, step by step, each file
// and folder written or removed, each registry value and shortcut written.
// The installer's entry connects it to its logging (the log file of "--log");
// a program that shares these modules without connecting it (the uninstaller)
// records nothing. Pure: no Windows headers.
#include <string_view>

namespace tamrik {

enum class RunLogLevel { Debug, Info, Error };

using RunLogWriter = void (*)(RunLogLevel level, std::string_view text);

// Set once at start, before any other thread runs.
void set_run_log_writer(RunLogWriter writer);

void run_log(RunLogLevel level, std::string_view text);
inline void log_info(std::string_view text) { run_log(RunLogLevel::Info, text); }
inline void log_debug(std::string_view text) { run_log(RunLogLevel::Debug, text); }
inline void log_error(std::string_view text) { run_log(RunLogLevel::Error, text); }

}  // namespace tamrik
