/*
 * Routes log records to standard output and, while one is attached, to a log file. Loggers made
 * here share one sink, and each logger's own level is set to the lowest that either output needs;
 * the sink then filters again for each output. Setting up creates the sink, which the level and
 * file functions rely on. Attaching or detaching a file changes what is needed, so the levels of
 * the registered loggers are worked out anew each time.
 */
#include "system/logging.h"

#include <windows.h>

#include <mutex>
#include <utility>
#include <optional>

#include <spdlog/details/registry.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "common/run_log.h"
#include "common/text.h"
#include "system/log_filter.h"
#include "system/std_output.h"

namespace tamrik {
namespace {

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
    // Reached only for a value outside the enum.
    return spdlog::level::info;
}

std::string_view color_of(spdlog::level::level_enum level) {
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

// The one sink of every logger. Standard output gets spdlog's default layout
// with ANSI colour around the level name, filtered by TAMRIK_LOG; the log
// file gets a layout with the date, the UTC offset and the process id (the
// elevated copy appends to the same file), filtered by its own rule. Both
// are written through Win32 handles.
class RouterSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    RouterSink(bool colored, LogFilter filter)
        : colored_(colored),
          filter_(std::move(filter)),
          file_formatter_(std::make_unique<spdlog::pattern_formatter>(
              "%Y-%m-%d %H:%M:%S.%e %z [%P] [%n] [%l] %v")) {}

    void set_file(std::optional<LogFile> file) {
        // The base class holds the same mutex while it calls `sink_it_`, so the file is not
        // replaced or closed in the middle of a record.
        std::lock_guard lock(mutex_);
        file_ = std::move(file);
        has_file_ = file_.has_value();
    }

    // What a logger of that name must let through to reach either output.
    spdlog::level::level_enum level_for(std::string_view target) const {
        const LogLevel out = standard_output_level(filter_, target);
        if (!has_file_) return to_spdlog(out);
        // With the default filter, "install" is Off on standard output and Info in the file, so
        // its logger gets Info with a file attached and Off without one.
        return to_spdlog(std::min(out, log_file_level(filter_, target)));
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        const std::string_view target(msg.logger_name.data(), msg.logger_name.size());
        // A logger lets through what either output wants, so each output is checked on its own
        // here. Off is above every record's level, so nothing passes it.
        if (msg.level >= to_spdlog(standard_output_level(filter_, target))) write_standard_output(msg);
        if (file_ && msg.level >= to_spdlog(log_file_level(filter_, target))) {
            spdlog::memory_buf_t formatted;
            file_formatter_->format(msg, formatted);
            file_->append(std::string_view(formatted.data(), formatted.size()));
        }
    }
    void flush_() override {}

private:
    void write_standard_output(const spdlog::details::log_msg& msg) {
        spdlog::memory_buf_t formatted;
        // Formatting also sets the message's colour range, so the range may be read only after
        // this call.
        formatter_->format(msg, formatted);
        std::string_view text(formatted.data(), formatted.size());
        // For "[x] [info] hi" with the range 5 to 9, the colour code goes before "info" and the
        // reset after it. An empty range means that there is nothing to colour.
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

    bool colored_;
    LogFilter filter_;
    std::unique_ptr<spdlog::formatter> file_formatter_;
    std::optional<LogFile> file_;
    bool has_file_ = false;
};

// The variable's value when it is set and valid Unicode.
std::optional<std::string> unicode_env(const wchar_t* name) {
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    // Zero stands for a missing variable or an empty one; only the error code tells them apart.
    if (needed == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(needed, L'\0');
    // The first call counted the terminating null and this one does not, so the resize drops it.
    const DWORD got = GetEnvironmentVariableW(name, value.data(), needed);
    value.resize(got);
    if (!is_valid_utf16(value)) return std::nullopt;
    return to_utf8(value);
}

// Null until logging is set up; it also serves as the mark that the set-up has been done.
std::shared_ptr<RouterSink> g_sink;
std::shared_ptr<spdlog::logger> g_run_log;

void apply_levels() {
    // Reaches only registered loggers; one created later gets its level in `logger_for`.
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) {
        logger->set_level(g_sink->level_for(logger->name()));
    });
}

// Levels other than Debug and Info are written as errors. `g_run_log` must be set before this
// function is installed as the writer.
void write_run_log(RunLogLevel level, std::string_view text) {
    const auto spdlog_level = level == RunLogLevel::Debug  ? spdlog::level::debug
                              : level == RunLogLevel::Info ? spdlog::level::info
                                                           : spdlog::level::err;
    g_run_log->log(spdlog_level, spdlog::string_view_t(text.data(), text.size()));
}

}  // namespace

void setup_logging() {
    if (g_sink) return;  // once per process
    const auto no_color = unicode_env(L"NO_COLOR");
    // NO_COLOR turns colour off only when it is not empty.
    const bool colored = !(no_color && !no_color->empty());

    LogFilter filter;
    if (const auto text = unicode_env(L"TAMRIK_LOG")) {
        // Text that does not parse leaves the default filter in place, with Info as its global
        // level.
        if (auto parsed = parse_log_filter(*text)) filter = std::move(*parsed);
    }

    g_sink = std::make_shared<RouterSink>(colored, std::move(filter));
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("tamrik-installer", g_sink));
    // Must follow the creation of the sink: without it `logger_for` would return the default
    // logger, and the run's record would lose its own target.
    g_run_log = logger_for(std::string(RUN_LOG_TARGET));
    set_run_log_writer(write_run_log);
    apply_levels();
}

std::shared_ptr<spdlog::logger> logger_for(const std::string& target) {
    // The wizard's threads may ask for the same new logger at once.
    static std::mutex creating;
    std::lock_guard lock(creating);
    // The lookup and the registration below happen under one lock, because spdlog throws when a
    // name is registered twice.
    if (auto existing = spdlog::get(target)) return existing;
    // Before the set-up the default logger is lent out and not registered under the target, so a
    // later call can still make the proper one.
    if (!g_sink) return spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>(target, g_sink);
    // The level is set before the logger is registered and others can find it. It already takes an
    // attached file into account.
    logger->set_level(g_sink->level_for(target));
    spdlog::register_logger(logger);
    return logger;
}

Result<LogFileAttachment, LogFileError> attach_log_file(const std::string& path) {
    if (!g_sink) setup_logging();
    // Opened before the sink is touched, so a failure leaves the present file and levels as they
    // are.
    auto file = LogFile::open(path);
    if (!file) return std::unexpected(file.error());
    // The file must be in place before the levels are applied, since `level_for` counts the file's
    // needs only once it is there.
    g_sink->set_file(std::move(*file));
    apply_levels();
    LogFileAttachment attachment;
    attachment.attached_ = true;
    return attachment;
}

// The flag moves with the attachment, so the emptied one does not detach the file when it is
// destroyed.
LogFileAttachment::LogFileAttachment(LogFileAttachment&& other) noexcept
    : attached_(std::exchange(other.attached_, false)) {}

LogFileAttachment& LogFileAttachment::operator=(LogFileAttachment&& other) noexcept {
    if (this != &other) {
        detach();
        attached_ = std::exchange(other.attached_, false);
    }
    return *this;
}

LogFileAttachment::~LogFileAttachment() { detach(); }

void LogFileAttachment::detach() {
    if (!attached_ || !g_sink) return;
    // Emptying the optional destroys the LogFile, which closes its handle. The levels are then
    // worked out for standard output alone, so records meant only for the file stop at the logger.
    g_sink->set_file(std::nullopt);
    apply_levels();
    attached_ = false;
}

}  // namespace tamrik
