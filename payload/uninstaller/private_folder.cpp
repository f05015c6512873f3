/*
 * Creates a new folder with its own access list for the uninstaller's copy and returns its path
 * together with an open handle that pins it. The parent is given by the caller; system_temp_folder
 * names one below the Windows folder, and the empty text it returns on failure becomes an error in
 * create_private_folder.
 */
#include "private_folder.h"

#include <windows.h>

#include <sddl.h>

#include "common/text.h"
#include "system/error_text.h"
#include "system/file_removal.h"

namespace velmora {
namespace {

// Frees the descriptor with LocalFree, as the conversion call requires, on each return path.
class LocalMemory {
public:
    explicit LocalMemory(void* p) : p_(p) {}
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() {
        if (p_ != nullptr) LocalFree(p_);
    }

private:
    void* p_;
};

}  // namespace

std::wstring system_temp_folder() {
    wchar_t windows[MAX_PATH + 1];
    const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    // A result above MAX_PATH is the size the call would have needed, not a length written to the
    // buffer.
    if (n == 0 || n > MAX_PATH) return {};
    std::wstring folder(windows, n);
    if (folder.back() != L'\\') folder += L'\\';
    return folder + L"Temp";
}

std::expected<PrivateFolder, std::string> create_private_folder(const std::wstring& parent) {
    if (parent.empty()) return std::unexpected(std::string("no folder for the uninstaller's copy"));
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(PRIVATE_FOLDER_SDDL, SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return std::unexpected("cannot build the access list: " + tamrik::os_error_text(GetLastError()));
    const LocalMemory owned(descriptor);
    // Points into the descriptor, so `owned` must outlive the loop. The access list applies from
    // the moment of creation, leaving no time with inherited rights.
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};

    for (int attempt = 0; attempt < 100; ++attempt) {
        // Adding the attempt number changes the name even within one clock tick: 5000, then 5001.
        const std::wstring path = parent + L"\\velmora-uninstall-" + std::to_wstring(GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(GetTickCount64() + attempt);
        // Fails for a name that exists: a folder someone else made is never used.
        if (!CreateDirectoryW(path.c_str(), &security)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return std::unexpected("cannot create " + tamrik::to_utf8(path) + ": " + tamrik::os_error_text(GetLastError()));
        }
        // Without FILE_SHARE_DELETE the folder cannot be renamed or deleted while the handle is
        // open. Opening a folder needs the backup flag; the reparse flag opens a link itself and
        // not its target.
        tamrik::Handle pin(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!pin) {
            // Saved first, since the removal may overwrite the last error.
            const DWORD error = GetLastError();
            tamrik::remove_empty_folder(tamrik::to_utf8(path));
            return std::unexpected("cannot open " + tamrik::to_utf8(path) + ": " + tamrik::os_error_text(error));
        }
        return PrivateFolder{path, std::move(pin)};
    }
    return std::unexpected(std::string("cannot find a free name for the uninstaller's copy"));
}

}  // namespace velmora
