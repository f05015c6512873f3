#include "system/file_removal.h"

#include <windows.h>
#include <winternl.h>

#include <memory>
#include <optional>
#include <vector>

#include "system/folder_entries.h"
#include "run_log.h"
#include "system/handle.h"
#include "system/wine_quirks.h"
#include "text.h"

namespace tamrik {
namespace {

std::function<void(const std::wstring&)>& listing_observer() {
    static std::function<void(const std::wstring&)> observer;
    return observer;
}

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens `name` inside the open folder `parent`, as the entry itself: a link
// is opened as the link, never as what it points to.
Handle open_child(HANDLE parent, std::wstring_view name, ACCESS_MASK access) {
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.data());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, nullptr);
    IO_STATUS_BLOCK status{};
    HANDLE handle = nullptr;
    const NTSTATUS result =
        NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &status, nullptr, 0, SHARE_ALL,
                     FILE_OPEN,
                     FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT |
                         FILE_SYNCHRONOUS_IO_NONALERT,
                     nullptr, 0);
    if (result < 0) return Handle();
    return Handle(handle);
}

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

bool delete_opened(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// The names in an open folder, read through its handle.
std::vector<std::wstring> list_open_folder(HANDLE folder) {
    std::vector<std::wstring> names;
    auto buffer = std::make_unique<std::byte[]>(64 * 1024);
    FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, request, buffer.get(), 64 * 1024)) {
        request = FileIdBothDirectoryInfo;
        const std::byte* at = buffer.get();
        for (;;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") names.push_back(name);
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    }
    return names;
}

void remove_opened(HANDLE parent, HANDLE entry, std::wstring_view name, const std::wstring& path);

void remove_child(HANDLE parent, std::wstring_view name, const std::wstring& path) {
    Handle entry = open_child(parent, name, DELETE | FILE_READ_ATTRIBUTES);
    if (!entry) return;
    remove_opened(parent, entry.get(), name, path);
}

// `entry` was opened as itself inside `parent` (none for the top of a removal).
void remove_opened(HANDLE parent, HANDLE entry, std::wstring_view name, const std::wstring& path) {
    const auto attributes = attributes_of(entry);
    if (!attributes) return;
    if (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The link itself, never what it points to.
        if (delete_opened(entry)) log_info("link removed: " + to_utf8(path));
        return;
    }
    if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (parent != nullptr && is_hidden_link(parent, entry, name)) return;
        if (parent == nullptr && is_hidden_link(path)) return;
        if (delete_opened(entry)) log_info("file removed: " + to_utf8(path));
        return;
    }
    Handle folder = parent != nullptr
                        ? open_child(parent, name, DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES)
                        : open_path(path, DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES);
    if (!folder) return;
    // The folder reopened for listing must still be a real folder, and the
    // very one inside its parent: Wine opens a Linux link to a folder as the
    // folder it points to.
    const auto again = attributes_of(folder.get());
    if (!again || (*again & FILE_ATTRIBUTE_REPARSE_POINT) || !(*again & FILE_ATTRIBUTE_DIRECTORY))
        return;
    if (parent != nullptr ? is_hidden_link(parent, folder.get(), name) : is_hidden_link(path)) return;
    const std::vector<std::wstring> names = list_open_folder(folder.get());
    if (listing_observer()) listing_observer()(path);
    for (const std::wstring& child : names) remove_child(folder.get(), child, child_path(path, child));
    if (delete_opened(folder.get())) log_info("folder removed: " + to_utf8(path));
}

bool is_gone(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

void remove_tree(const std::string& path) {
    const std::wstring wide = to_wide(path);
    if (wide.empty()) return;
    Handle top = open_path(wide, DELETE | FILE_READ_ATTRIBUTES);
    if (!top) return;
    remove_opened(nullptr, top.get(), {}, wide);
}

void remove_entries_except(const std::string& folder,
                           const std::function<bool(std::string_view name)>& keep) {
    const std::wstring wide = to_wide(folder);
    if (wide.empty()) return;
    Handle opened = open_path(wide, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES);
    if (!opened) return;
    const auto attributes = attributes_of(opened.get());
    if (!attributes || !(*attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    const std::vector<std::wstring> names = list_open_folder(opened.get());
    if (listing_observer()) listing_observer()(wide);
    for (const std::wstring& name : names)
        if (!keep(to_utf8(name))) remove_child(opened.get(), name, child_path(wide, name));
}

Result<void, OsError> remove_file(const std::string& path) {
    const auto failed = [](DWORD error) { return std::unexpected(OsError::from_code(error)); };
    const std::wstring wide = to_wide(path);
    if (wide.empty()) return failed(ERROR_INVALID_NAME);
    Handle entry = open_path(wide, DELETE | FILE_READ_ATTRIBUTES);
    if (!entry) {
        const DWORD error = GetLastError();
        if (is_gone(wide)) return {};
        return failed(error);
    }
    const auto attributes = attributes_of(entry.get());
    if (!attributes) return failed(GetLastError());
    const bool is_link = (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!is_link && (*attributes & FILE_ATTRIBUTE_DIRECTORY)) return failed(ERROR_DIRECTORY);
    if (!is_link && is_hidden_link(wide)) return failed(ERROR_CANT_ACCESS_FILE);
    if (!delete_opened(entry.get())) return failed(GetLastError());
    entry.reset();
    if (!is_gone(wide)) return failed(ERROR_ACCESS_DENIED);
    log_info(std::string(is_link ? "link" : "file") + " removed: " + path);
    return {};
}

bool remove_empty_folder(const std::string& path) {
    const std::wstring wide = to_wide(path);
    if (wide.empty()) return false;
    // RemoveDirectoryW refuses a folder that holds anything and removes a
    // link to a folder as the link.
    if (RemoveDirectoryW(wide.c_str())) {
        log_info("folder removed: " + path);
        return true;
    }
    return is_gone(wide);
}

void set_removal_listing_observer(std::function<void(const std::wstring& folder)> observer) {
    listing_observer() = std::move(observer);
}

}  // namespace tamrik
