#pragma once
// The file behind "--log". Opened for appending only and shared for reading
// and writing: the elevated copy of the installer appends to the same file
// while the first process holds it open, and a person can read it while the
// installation runs. Never truncated. A folder, a device or a link is refused
// before anything is written, so nothing that was there is lost.
#include <string>
#include <string_view>

#include "common/install_types.h"

namespace tamrik {

struct LogFileError {
    enum class Kind { Folder, Device, Link, Os };
    Kind kind = Kind::Os;
    std::string path;
    OsError os;  // Os only
};

class LogFile {
public:
    // The path is absolute; missing folders above the file are created.
    static Result<LogFile, LogFileError> open(const std::string& path);

    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    // Appends the bytes at the end of the file, whoever else appends to it.
    // A failed write is dropped: the installation does not fail for its log.
    void append(std::string_view bytes);

private:
    explicit LogFile(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;  // a kernel HANDLE
};

// The text that tells what went wrong, without the path ("это папка, а не файл").
std::string log_file_error_text(const LogFileError& error);

}  // namespace tamrik
