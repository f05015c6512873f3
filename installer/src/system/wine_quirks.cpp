/*
 * Detects disguised links by comparing the resolved path of an entry with the resolved path of its
 * folder joined with the entry's name. When either side cannot be resolved the answer is false, so
 * false does not prove a plain file.
 */
#include "system/wine_quirks.h"

#include "system/full_path.h"
#include "system/handle.h"

namespace tamrik {
namespace {

std::wstring joined(const std::wstring& folder, std::wstring_view name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += name;
    return path;
}

}  // namespace

std::optional<std::wstring> final_path_of(HANDLE handle) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), 0);
        if (n == 0) return std::nullopt;
        // On success n leaves out the terminating null; when the buffer is too small n includes
        // it. A 299-character path gives 300 against 260, and the second pass returns 299.
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(n);
    }
}

std::optional<std::wstring> final_path_of(const std::wstring& path) {
    // Backup semantics are what lets CreateFileW open a folder as well as a file.
    Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    return final_path_of(file.get());
}

bool is_hidden_link(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return false;
    const auto entry = final_path_of(path);
    // The separator is kept: for C:\a.txt the folder must be C:\, as C: alone means the drive's
    // current folder.
    const auto folder = final_path_of(path.substr(0, cut + 1));
    if (!entry || !folder) return false;
    // Case is ignored because the caller's spelling may differ from the stored name.
    return !same_text_ignoring_case(*entry, joined(*folder, std::wstring_view(path).substr(cut + 1)));
}

bool is_hidden_link(HANDLE folder, HANDLE entry, std::wstring_view name) {
    const auto entry_path = final_path_of(entry);
    const auto folder_path = final_path_of(folder);
    if (!entry_path || !folder_path) return false;
    return !same_text_ignoring_case(*entry_path, joined(*folder_path, name));
}

}  // namespace tamrik
