#pragma once
// Process-wide logging: one subscriber installed at start, filtered by
// TAMRIK_LOG, written to standard output, coloured unless NO_COLOR is set;
// with "--log", also appended to a file.
#include <memory>
#include <string>

#include "common/install_types.h"
#include "system/log_file.h"

namespace spdlog { class logger; }

namespace tamrik {

void setup_logging();

// The named logger of one layer ("window", "gl", "wizard", "install"); created
// on first use with the level the filter gives its name.
std::shared_ptr<spdlog::logger> logger_for(const std::string& target);

// While it lives, the log file receives every layer's records of info and
// above (lower ones too when TAMRIK_LOG asks for them), the run's record
// included; standard output keeps its filter. Ending it closes the file.
class LogFileAttachment {
public:
    LogFileAttachment() = default;
    LogFileAttachment(LogFileAttachment&& other) noexcept;
    LogFileAttachment& operator=(LogFileAttachment&& other) noexcept;
    LogFileAttachment(const LogFileAttachment&) = delete;
    LogFileAttachment& operator=(const LogFileAttachment&) = delete;
    ~LogFileAttachment();

private:
    friend Result<LogFileAttachment, LogFileError> attach_log_file(const std::string& path);
    void detach();
    bool attached_ = false;
};

// Opens the file (LogFile::open) and routes the logs to it as well.
Result<LogFileAttachment, LogFileError> attach_log_file(const std::string& path);

}  // namespace tamrik
