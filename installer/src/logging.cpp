/*
 * Sends spdlog messages to standard output, with colour and levels taken from environment
 * variables. setup_logging builds the one sink, keeps it in g_sink and gives spdlog the default
 * logger and the parsed levels. logger_for later puts each new named logger on that same sink and
 * lets spdlog apply the stored level. Setup has to run first: without the sink, logger_for falls
 * back to whatever default logger spdlog has.
 */
#include "logging.h"

#include <windows.h>

#include <spdlog/details/null_mutex.h>
#include <spdlog/details/registry.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "log_filter.h"
#include "std_output.h"
#include "text.h"

namespace tamrik {
namespace {

// Formats with spdlog's default layout and writes through the standard handle,
// with ANSI colour around the level name.
class StdoutSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
public:
    explicit StdoutSink(bool colored) : colored_(colored) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        // Formatting also sets the colour range in msg, so it must come before the range test.
        // With the text "[info] hi" and the range 1 to 5, the output is "[", the colour, "info",
        // the reset, "] hi".
        formatter_->format(msg, formatted);
        std::string_view text(formatted.data(), formatted.size());
        if (colored_ && msg.color_range_end > msg.color_range_start) {
            std::string out;
            out.append(text.substr(0, msg.color_range_start));
            out.append(color_of(msg.level));
            out.append(text.substr(msg.color_range_start, msg.color_range_end - msg.color_range_start));
            out.append("\033[m");
            out.append(text.substr(msg.color_range_end));
            write_stdout(out);
        } else {
            write_stdout(text);
        }
    }
    void flush_() override {}

private:
    static std::string_view color_of(spdlog::level::level_enum level) {
        switch (level) {
            case spdlog::level::trace: return "\033[37m";
            case spdlog::level::debug: return "\033[36m";
            case spdlog::level::info: return "\033[32m";
            case spdlog::level::warn: return "\033[33m\033[1m";
            case spdlog::level::err: return "\033[31m\033[1m";
            case spdlog::level::critical: return "\033[1m\033[41m";
            default: return "";
        }
    }
    bool colored_;
};

spdlog::level::level_enum to_spdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return spdlog::level::trace;
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warn: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Critical: return spdlog::level::critical;
        case LogLevel::Off: return spdlog::level::off;
    }
    return spdlog::level::info;
}

// The variable's value when it is set and valid Unicode.
std::optional<std::string> unicode_env(const wchar_t* name) {
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(needed, L'\0');
    // The first call counts the terminating null, this one does not: for "debug" needed is 6 and
    // got is 5, so the resize drops the extra null.
    const DWORD got = GetEnvironmentVariableW(name, value.data(), needed);
    value.resize(got);
    if (!is_valid_utf16(value)) return std::nullopt;
    return to_utf8(value);
}

std::shared_ptr<spdlog::sinks::sink> g_sink;

}  // namespace

void setup_logging() {
    const auto no_color = unicode_env(L"NO_COLOR");
    // An empty NO_COLOR keeps colour on; with a value, even "0", it is off.
    const bool colored = !(no_color && !no_color->empty());

    LogFilter filter;
    if (const auto text = unicode_env(L"TAMRIK_LOG")) {
        // Text that does not parse leaves the default filter in force, Info for every target.
        if (auto parsed = parse_log_filter(*text)) filter = std::move(*parsed);
    }

    g_sink = std::make_shared<StdoutSink>(colored);
    auto default_logger = std::make_shared<spdlog::logger>("tamrik-installer", g_sink);
    spdlog::set_default_logger(default_logger);

    spdlog::details::registry::log_levels levels;
    for (const auto& [target, level] : filter.targets) levels[target] = to_spdlog(level);
    auto global = to_spdlog(filter.global);
    // Comes after the default logger is registered, so that logger gets its level too; spdlog
    // keeps the levels for loggers created later.
    spdlog::details::registry::instance().set_levels(std::move(levels), &global);
}

std::shared_ptr<spdlog::logger> logger_for(const std::string& target) {
    if (auto existing = spdlog::get(target)) return existing;
    if (!g_sink) return spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>(target, g_sink);
    // Applies formatter and level and registers the logger, so the next call finds it above.
    spdlog::initialize_logger(logger);
    return logger;
}

}  // namespace tamrik
