#pragma once
// Files for writing, and small files read or replaced whole, over UTF-8 paths.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/install_types.h"

namespace tamrik {

// A file opened for writing: created, or truncated when it was there. Closed
// when the owner goes; no flush to disk is requested.
class OutputFile {
public:
    static Result<OutputFile, OsError> create(const std::string& path);
    // Takes over a kernel HANDLE of a new file opened for writing (and for
    // deleting, for discard).
    static OutputFile adopt(void* handle) { return OutputFile(handle, false); }

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool existed() const { return existed_; }
    Result<void, OsError> write_all(std::span<const std::byte> data);
    // Back to an empty file, for writing it again from the start.
    Result<void, OsError> truncate();
    // Asks the system to put the written bytes on the disk.
    Result<void, OsError> flush();
    // Deletes the file through its handle and closes it.
    void discard();
    void* native_handle() const { return handle_; }

private:
    OutputFile(void* handle, bool existed) : handle_(handle), existed_(existed) {}
    void close();
    void* handle_ = nullptr;  // a kernel HANDLE
    bool existed_ = false;
};

// The whole content of a plain file of at most `max_bytes`. A link, a folder
// or a larger file is an error, like a file that cannot be read.
Result<std::string, OsError> read_small_file(const std::string& path, std::size_t max_bytes);

// Writes the bytes to `path` + ".new", flushes them and renames that over
// `path`: a reader sees the old content or the new, never a part.
Result<void, OsError> replace_file(const std::string& path, std::string_view bytes);

}  // namespace tamrik
