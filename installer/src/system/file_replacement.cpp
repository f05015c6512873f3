#include "system/file_replacement.h"

#include <windows.h>

#include "run_log.h"
#include "system/file_removal.h"
#include "system/handle.h"
#include "system/win_error.h"
#include "text.h"

namespace tamrik {
namespace {

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::unexpected<OsError> last_os_error() { return std::unexpected(OsError::from_code(last_error())); }

}  // namespace

Result<void, OsError> replace_with_staged(const std::string& staged_path, const std::string& final_path,
                                          const std::string& backup_path, bool& had_old) {
    const std::wstring staged = to_wide(staged_path);
    const std::wstring final_name = to_wide(final_path);
    const std::wstring backup = to_wide(backup_path);
    had_old = false;
    if (exists(final_name)) {
        DeleteFileW(backup.c_str());
        // A second name keeps the old bytes without copying them; the rename
        // below then swaps the final name over in one step.
        if (!CreateHardLinkW(backup.c_str(), final_name.c_str(), nullptr) &&
            !CopyFileW(final_name.c_str(), backup.c_str(), FALSE))
            return last_os_error();
        had_old = true;
    }
    if (!MoveFileExW(staged.c_str(), final_name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_os_error();
    return {};
}

Result<void, OsError> restore_backup(const std::string& backup_path, const std::string& final_path) {
    if (!MoveFileExW(to_wide(backup_path).c_str(), to_wide(final_path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_os_error();
    log_info("earlier file put back: " + final_path);
    return {};
}

Result<void, OsError> check_replaceable(const std::string& path) {
    const std::wstring wide = to_wide(path);
    Handle file(CreateFileW(wide.c_str(), DELETE | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file) return {};
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return std::unexpected(OsError::from_code(error));
}

bool is_in_use(const OsError& error) {
    return error.code == ERROR_SHARING_VIOLATION || error.code == ERROR_LOCK_VIOLATION;
}

void clear_leftovers(const std::string& final_path) {
    (void)remove_file(final_path + std::string(STAGED_SUFFIX));
    const std::string backup = final_path + std::string(BACKUP_SUFFIX);
    if (!exists(to_wide(backup))) return;
    if (!exists(to_wide(final_path))) (void)restore_backup(backup, final_path);
    else (void)remove_file(backup);
}

}  // namespace tamrik
