#include "self_removal.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/argument_quoting.h"
#include "common/text.h"
#include "private_folder.h"
#include "system/elevation.h"
#include "system/error_text.h"
#include "system/file_removal.h"
#include "system/full_path.h"
#include "system/handle.h"

namespace velmora {
namespace {

// How long the copy waits for the uninstaller to end, and then for the
// system to let go of its executable.
constexpr DWORD WAIT_FOR_UNINSTALLER_MS = 5 * 60 * 1000;
constexpr int DELETE_ATTEMPTS = 100;
constexpr DWORD DELETE_RETRY_MS = 100;

std::wstring temp_folder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) return {};
    return std::wstring(buffer, n);
}

// Copies this executable to a new file in the folder (which ends in a separator).
std::expected<std::wstring, std::string> copy_into(const std::wstring& own_exe, const std::wstring& folder) {
    if (folder.empty()) return std::unexpected("no temporary folder: " + tamrik::os_error_text(GetLastError()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring copy = folder + L"velmora-uninstall-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount64() + attempt) + L".exe";
        if (CopyFileW(own_exe.c_str(), copy.c_str(), TRUE)) return copy;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return std::unexpected("cannot copy the uninstaller to " + tamrik::to_utf8(copy) + ": " +
                                   tamrik::os_error_text(GetLastError()));
    }
    return std::unexpected(std::string("cannot find a free name in the temporary folder"));
}

// Inheritance limited to the listed handles, so the copy holds no pipe or
// file of this process open after it has ended.
class HandleList {
public:
    explicit HandleList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_ = std::make_unique<unsigned char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
        if (InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            list_ = list;
            if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                           handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
                DeleteProcThreadAttributeList(list_);
                list_ = nullptr;
            }
        }
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    ~HandleList() {
        if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
    }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<HANDLE> handles_;
    std::unique_ptr<unsigned char[]> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

void stop_inheriting_standard_handles() {
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = GetStdHandle(which);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
}

bool process_runs_image(HANDLE process, const std::string& exe_path) {
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process, 0, image.data(), &size)) return false;
    image.resize(size);
    return tamrik::same_path(tamrik::to_utf8(image), exe_path);
}

}  // namespace

bool delete_opened_file(void* file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    for (int attempt = 0; attempt < DELETE_ATTEMPTS; ++attempt) {
        if (SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)) return true;
        Sleep(DELETE_RETRY_MS);
    }
    return false;
}

std::expected<void, std::string> hand_over_self_removal(const std::string& own_exe) {
    const std::wstring exe = tamrik::to_wide(own_exe);
    // With administrator rights the copy runs from a folder only SYSTEM and
    // Administrators can write: the user's temporary folder would let any of
    // the user's programs swap the copy before it starts. Without them the
    // copy can do no more than the user, so the temporary folder serves.
    std::optional<PrivateFolder> private_folder;
    std::wstring directory;
    if (tamrik::is_process_elevated()) {
        auto made = create_private_folder(system_temp_folder());
        if (!made) return std::unexpected(made.error());
        private_folder = std::move(*made);
        directory = private_folder->path + L"\\";
    } else {
        directory = temp_folder();
    }
    const auto copy = copy_into(exe, directory);
    if (!copy) {
        if (private_folder) {
            private_folder->pin.reset();  // held without delete sharing
            tamrik::remove_empty_folder(tamrik::to_utf8(private_folder->path));
        }
        return std::unexpected(copy.error());
    }

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    tamrik::Handle copy_file(CreateFileW(copy->c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inheritable,
                                         OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!copy_file) {
        const DWORD error = GetLastError();
        (void)tamrik::remove_file(tamrik::to_utf8(*copy));
        return std::unexpected("cannot open " + tamrik::to_utf8(*copy) + ": " + tamrik::os_error_text(error));
    }
    // The very file, for the copy to delete: whatever is written to this path
    // after the uninstaller has ended is another file and stays.
    tamrik::Handle own_file(CreateFileW(exe.c_str(), DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                                        OPEN_EXISTING, 0, nullptr));
    if (!own_file) return std::unexpected("cannot open " + own_exe + ": " + tamrik::os_error_text(GetLastError()));
    HANDLE own_process = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &own_process,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return std::unexpected("cannot share the process handle: " + tamrik::os_error_text(GetLastError()));
    tamrik::Handle own_process_handle(own_process);

    stop_inheriting_standard_handles();
    HandleList inherited({copy_file.get(), own_process, own_file.get()});
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;  // no standard handles for the copy
    startup.lpAttributeList = inherited.get();

    std::vector<std::string> command{tamrik::to_utf8(*copy)};
    for (auto& arg : finish_removal_args(reinterpret_cast<std::uintptr_t>(own_process),
                                         reinterpret_cast<std::uintptr_t>(own_file.get()), own_exe))
        command.push_back(std::move(arg));
    std::wstring command_line = tamrik::to_wide(tamrik::join_quoted(command));
    // The copy starts in its own folder so it holds no handle inside the install folder.
    PROCESS_INFORMATION info{};
    const DWORD flags = inherited.get() != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0;
    if (!CreateProcessW(copy->c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        directory.c_str(), &startup.StartupInfo, &info))
        return std::unexpected("cannot start " + tamrik::to_utf8(*copy) + ": " + tamrik::os_error_text(GetLastError()));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // The private folder is empty once the copy has ended and its file gone;
    // the system removes it at the next restart.
    if (private_folder) MoveFileExW(private_folder->path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    // Closing our handle of the copy leaves the inherited one as its last: the
    // file goes when the copy ends.
    return {};
}

bool delete_at_restart(const std::string& own_exe) {
    const std::wstring exe = tamrik::to_wide(own_exe);
    const std::wstring folder = tamrik::to_wide(tamrik::parent_path(own_exe));
    if (!MoveFileExW(exe.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
    // Removed at restart only if nothing else is left in it by then.
    if (!folder.empty()) MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return true;
}

int finish_removal(const FinishRemovalRequest& request) {
    tamrik::Handle uninstaller(reinterpret_cast<HANDLE>(request.process_handle));
    // Only the file of the process we were handed is ever deleted.
    if (GetProcessId(uninstaller.get()) == 0 || !process_runs_image(uninstaller.get(), request.exe_path)) return 1;
    tamrik::Handle file(reinterpret_cast<HANDLE>(request.file_handle));
    if (WaitForSingleObject(uninstaller.get(), WAIT_FOR_UNINSTALLER_MS) != WAIT_OBJECT_0) return 1;
    uninstaller.reset();

    if (!delete_opened_file(file.get())) return 2;
    file.reset();  // the file goes with its last handle
    tamrik::remove_empty_folder(tamrik::parent_path(request.exe_path));
    return 0;
}

}  // namespace velmora
