/*
 * Writes files through a kernel handle and reads or replaces small files whole. An OutputFile owns
 * its handle, with null meaning that it holds none; create or adopt supplies the handle, and a
 * move, discard or the destructor takes it away. Writing, truncating and flushing use the handle
 * unchecked, so they must come before those. The two free functions keep no state and open and
 * close their own handles.
 */
#include "system/output_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "system/file_removal.h"
#include "system/handle.h"
#include "system/win_error.h"

namespace tamrik {

Result<OutputFile, OsError> OutputFile::create(const std::string& path) {
    HANDLE h = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::unexpected(OsError::from_code(last_error()));
    // CREATE_ALWAYS succeeds whether or not the file was there and tells the difference only
    // through the last error, so it is read at once.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    return OutputFile(h, existed);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), existed_(other.existed_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // Closes the file held so far before its handle is overwritten; the self-check above keeps
        // a self-move from closing the only one.
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        existed_ = other.existed_;
    }
    return *this;
}

OutputFile::~OutputFile() { close(); }

void OutputFile::close() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

Result<void, OsError> OutputFile::write_all(std::span<const std::byte> data) {
    while (!data.empty()) {
        // WriteFile takes a 32-bit count, so one call gets at most 1 GiB: 2.5 GiB goes out as 1, 1
        // and 0.5 GiB when the writes are complete. After a partial write the loop goes on from
        // the first unwritten byte.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), data.data(), chunk, &written, nullptr))
            return std::unexpected(OsError::from_code(last_error()));
        // A write that succeeds with zero bytes would leave the span unchanged and the loop
        // endless, so it counts as a failure.
        if (written == 0) return std::unexpected(OsError::from_code(ERROR_WRITE_FAULT));
        data = data.subspan(written);
    }
    return {};
}

Result<void, OsError> OutputFile::truncate() {
    LARGE_INTEGER start{};
    // SetEndOfFile cuts at the current position, so the pointer moves to the start first; the next
    // write_all then begins at offset 0 too.
    if (!SetFilePointerEx(static_cast<HANDLE>(handle_), start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(static_cast<HANDLE>(handle_)))
        return std::unexpected(OsError::from_code(last_error()));
    return {};
}

Result<void, OsError> OutputFile::flush() {
    if (!FlushFileBuffers(static_cast<HANDLE>(handle_))) return std::unexpected(OsError::from_code(last_error()));
    return {};
}

void OutputFile::discard() {
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileDispositionInfo, &disposition, sizeof disposition);
    close();
}

Result<std::string, OsError> read_small_file(const std::string& path, std::size_t max_bytes) {
    // Opens a link itself rather than its target, so that the attribute test below sees the link
    // and refuses it.
    Handle file(CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return std::unexpected(OsError::from_code(last_error()));
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info))
        return std::unexpected(OsError::from_code(last_error()));
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return std::unexpected(OsError::described("not a plain file: " + path));
    // Joins the two 32-bit halves: high 1 and low 0 give 4294967296 bytes. The limit is checked
    // before the buffer is allocated, so a huge file costs no memory.
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size > max_bytes) return std::unexpected(OsError::described("file too large: " + path));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    DWORD got = 0;
    // An empty file needs no read and gives an empty string. Fewer bytes than the size promised is
    // an error, so a caller does not get content padded with zeros.
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
         got != bytes.size()))
        return std::unexpected(OsError::described("short read: " + path));
    return bytes;
}

Result<void, OsError> replace_file(const std::string& path, std::string_view bytes) {
    const std::wstring final_name = to_wide(path);
    const std::wstring temporary = final_name + L".new";
    // Created new: whatever stood at the temporary name goes as a name first,
    // so a planted link or second name is never written through.
    if (auto cleared = remove_file(to_utf8(temporary)); !cleared) return std::unexpected(cleared.error());
    {
        // CREATE_NEW fails if the name has been taken again since the removal. The inner block
        // ends the handle's life before the rename, which would fail while the file is open
        // without sharing.
        Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file) return std::unexpected(OsError::from_code(last_error()));
        DWORD written = 0;
        // A partial write counts as failure even when the call succeeds, and the flush puts the
        // content on disk before the rename makes it visible under the final name.
        const bool ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                  &written, nullptr) &&
                        written == bytes.size() && FlushFileBuffers(file.get());
        if (!ok) {
            // Saved before the handle is closed and the temporary file removed, as both can change
            // the last error. A zero code becomes ERROR_WRITE_FAULT, so that a failure does not
            // carry the code for success.
            const DWORD error = GetLastError();
            file.reset();
            (void)remove_file(to_utf8(temporary));
            return std::unexpected(OsError::from_code(error ? error : ERROR_WRITE_FAULT));
        }
    }
    // The temporary name lies in the same folder as the target, so this is a rename and not a
    // copy. On failure the old file still stands and only the temporary one is removed.
    if (!MoveFileExW(temporary.c_str(), final_name.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        (void)remove_file(to_utf8(temporary));
        return std::unexpected(OsError::from_code(error));
    }
    return {};
}

}  // namespace tamrik
