/*
 * Opens the log file and appends to it through a Win32 handle. Opening goes in two rounds: the
 * path is judged by its text and attributes, then the opened handle is examined again, and only a
 * plain disk file with a single name passes both. The object owns the handle, moves hand it over,
 * and the destructor closes it. Errors carry a kind, and the system's code where the system
 * refused, from which the short Russian text is made.
 */
#include "system/log_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "engine/safe_path.h"
#include "system/error_text.h"
#include "system/folder_creation.h"
#include "system/handle.h"
#include "system/win_error.h"
#include "system/wine_quirks.h"

namespace tamrik {
namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The device namespace ("\\.\COM1", "\\.\pipe\x", "\\?\GLOBALROOT\...") holds
// no files; "\\?\C:\..." and "\\?\UNC\..." are ordinary long paths.
bool in_device_namespace(std::wstring_view path) {
    // Either slash counts as a separator. For "\\?\C:\logs\a.txt" the rest is "C:\logs\a.txt", a
    // drive path, so the answer is false. "\\?\GLOBALROOT\x" and a "\\?\Volume{...}\" path are
    // neither drive nor UNC, so they count as devices here.
    if (path.size() < 4 || !is_separator(path[0]) || !is_separator(path[1]) || !is_separator(path[3]))
        return false;
    if (path[2] == L'.') return true;
    if (path[2] != L'?') return false;
    const std::wstring_view rest = path.substr(4);
    const bool drive = rest.size() >= 3 && rest[1] == L':' && is_separator(rest[2]);
    const bool unc = rest.size() >= 4 && (rest[0] == L'U' || rest[0] == L'u') &&
                     (rest[1] == L'N' || rest[1] == L'n') && (rest[2] == L'C' || rest[2] == L'c') &&
                     is_separator(rest[3]);
    return !drive && !unc;
}

LogFileError refused(LogFileError::Kind kind, const std::string& path) {
    return LogFileError{kind, path, {}};
}

LogFileError os_failure(const std::string& path, DWORD code) {
    return LogFileError{LogFileError::Kind::Os, path, OsError::from_code(code)};
}

}  // namespace

Result<LogFile, LogFileError> LogFile::open(const std::string& path) {
    using K = LogFileError::Kind;
    const std::wstring wide = to_wide(path);
    // An empty path is refused as a folder too, which also makes `back()` valid to call.
    if (wide.empty() || is_separator(wide.back())) return std::unexpected(refused(K::Folder, path));
    // Only the last part is checked for a device name: in "C:\logs\NUL" the cut is at 7 and the
    // name is "NUL". A path without a separator is a name as a whole.
    const std::size_t cut = wide.find_last_of(L"\\/");
    const std::wstring name = cut == std::wstring::npos ? wide : wide.substr(cut + 1);
    if (in_device_namespace(wide) || is_device_name(to_utf8(name)))
        return std::unexpected(refused(K::Device, path));

    // The entry itself, a link not followed: appending through a link would
    // write into whatever file it points at.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return std::unexpected(refused(K::Link, path));
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::unexpected(refused(K::Folder, path));
    } else if (cut != std::wstring::npos && cut > 0) {
        // Reached only when nothing was found at the path. A cut at 0, as in "\a.txt", leaves no
        // folder text to create.
        if (auto made = create_folders(to_utf8(wide.substr(0, cut))); !made)
            return std::unexpected(LogFileError{K::Os, path, made.error()});
    }

    // Append access without general write access makes the system put each write at the current
    // end of the file, so two processes do not overwrite each other's lines. The reparse flag
    // opens a link itself instead of its target, which lets the attribute check below see it.
    // Deletion is not shared, so the file cannot be deleted or renamed while the log is open.
    Handle file(CreateFileW(wide.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return std::unexpected(os_failure(path, last_error()));
    // Looked at again through the handle: the path may have changed meanwhile.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::unexpected(refused(K::Device, path));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return std::unexpected(os_failure(path, last_error()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return std::unexpected(refused(K::Link, path));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::unexpected(refused(K::Folder, path));
    // A second name of another file is a link too: the lines would land in
    // that file, which an elevated copy could write where its user cannot.
    if (info.nNumberOfLinks > 1) return std::unexpected(refused(K::Link, path));
    // Wine shows a Linux link to a file as the file itself.
    if (is_hidden_link(wide)) return std::unexpected(refused(K::Link, path));
    // Ownership passes to the LogFile here; on the earlier returns `file` still holds the handle.
    return LogFile(file.release());
}

LogFile::LogFile(LogFile&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
    if (this != &other) {
        // The handle held so far is closed before the new one is taken over, or it would leak.
        if (handle_ != nullptr) CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

LogFile::~LogFile() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

void LogFile::append(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so long text goes out in pieces of at most 1 MiB: 2.5
        // MiB takes three writes if each is complete.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        // A write that succeeds with 0 bytes also ends the loop, which would otherwise never
        // finish.
        if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
}

std::string log_file_error_text(const LogFileError& error) {
    switch (error.kind) {
        case LogFileError::Kind::Folder: return "это папка, а не файл";
        case LogFileError::Kind::Device: return "это устройство, а не файл";
        case LogFileError::Kind::Link: return "это ссылка, а не файл";
        case LogFileError::Kind::Os: return os_error_text(error.os);
    }
    return {};
}

}  // namespace tamrik
