#pragma once
// Listing a folder by path in UTF-16, for the file-system modules.
#include <windows.h>

#include <string>
#include <string_view>

namespace tamrik {

// Joined in UTF-16: a name with an unpaired surrogate must stay reachable.
inline std::wstring child_path(const std::wstring& folder, std::wstring_view name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += name;
    return path;
}

struct FolderEntry {
    std::wstring name;
    DWORD attributes = 0;
};

namespace detail {
inline bool is_dot_entry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}
}  // namespace detail

// Calls visit(entry) for every entry but "." and "..", until it returns false.
// False when the folder could not be listed.
template <class Visit>
bool for_each_folder_entry(const std::wstring& folder, Visit visit) {
    if (folder.empty()) return false;  // "*" alone would list the current folder
    const std::wstring pattern = child_path(folder, L"*");
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;  // a root without entries
    struct Closer {
        HANDLE h;
        ~Closer() { FindClose(h); }
    } closer{find};
    do {
        if (detail::is_dot_entry(data.cFileName)) continue;
        if (!visit(FolderEntry{data.cFileName, data.dwFileAttributes})) return true;
    } while (FindNextFileW(find, &data));
    return true;
}

}  // namespace tamrik
