/*
 * Deletes a single file, link or empty folder through a handle opened on the entry itself. Both
 * removals follow one order: open, check the attributes through that handle, mark for deletion,
 * close, then look whether the path is really gone. Checking and deleting through the same handle
 * keeps both on one entry even if the path is given to another meanwhile.
 */
#include "system/file_removal.h"

#include <windows.h>

#include <optional>

#include "common/run_log.h"
#include "common/text.h"
#include "system/handle.h"
#include "system/wine_quirks.h"

namespace tamrik {
namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// FILE_FLAG_OPEN_REPARSE_POINT opens a link instead of its target, and FILE_FLAG_BACKUP_SEMANTICS
// lets folders be opened too.
Handle open_path(const std::wstring& path, DWORD access) {
    return Handle(CreateFileW(path.c_str(), access | SYNCHRONIZE, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

std::optional<DWORD> attributes_of(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info))
        return std::nullopt;
    return info.FileAttributes;
}

// Only marks the entry; it disappears when its handles are closed.
bool delete_opened(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Only the two "not found" errors count as gone. Any other failure, such as access denied, may
// mean that the entry is still there.
bool is_gone(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

Result<void, OsError> remove_file(const std::string& path) {
    const auto failed = [](DWORD error) { return std::unexpected(OsError::from_code(error)); };
    const std::wstring wide = to_wide(path);
    if (wide.empty()) return failed(ERROR_INVALID_NAME);
    Handle entry = open_path(wide, DELETE | FILE_READ_ATTRIBUTES);
    if (!entry) {
        // Saved first, because is_gone makes a system call that can overwrite the last error.
        const DWORD error = GetLastError();
        if (is_gone(wide)) return {};
        return failed(error);
    }
    const auto attributes = attributes_of(entry.get());
    if (!attributes) return failed(GetLastError());
    const bool is_link = (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A link to a folder carries the directory attribute as well, so links are exempt here and go
    // as links.
    if (!is_link && (*attributes & FILE_ATTRIBUTE_DIRECTORY)) return failed(ERROR_DIRECTORY);
    if (!is_link && is_hidden_link(wide)) return failed(ERROR_CANT_ACCESS_FILE);
    if (!delete_opened(entry.get())) return failed(GetLastError());
    // Our own handle must be closed before the check, or it would keep the entry in place.
    entry.reset();
    // Another program's open handle can keep the marked entry alive; that is reported as a
    // failure, not as success.
    if (!is_gone(wide)) return failed(ERROR_ACCESS_DENIED);
    log_info(std::string(is_link ? "link" : "file") + " removed: " + path);
    return {};
}

bool remove_empty_folder(const std::string& path) {
    const std::wstring wide = to_wide(path);
    if (wide.empty()) return false;
    Handle entry = open_path(wide, DELETE | FILE_READ_ATTRIBUTES);
    // An open that failed for another reason than absence gives false.
    if (!entry) return is_gone(wide);
    // A link in the folder's place is not the folder that was made: it stays.
    const auto attributes = attributes_of(entry.get());
    if (!attributes || (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || is_hidden_link(wide))
        return false;
    // The system refuses to delete a folder that still holds anything.
    if (!delete_opened(entry.get())) return false;
    entry.reset();
    if (!is_gone(wide)) return false;
    log_info("folder removed: " + path);
    return true;
}

}  // namespace tamrik
