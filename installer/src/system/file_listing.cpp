/*
 * Answers questions about paths and folder contents without changing anything on disk. Attributes
 * come either from an opened handle, which follows links, or straight from the path, which does
 * not. Folder contents come from for_each_folder_entry, whose callback returns whether to go on.
 */
#include "system/file_listing.h"

#include <windows.h>

#include "common/text.h"
#include "system/folder_entries.h"
#include "system/handle.h"

namespace tamrik {
// FILE_FLAG_BACKUP_SEMANTICS is needed to open folders as well as files. A link whose target is
// missing cannot be opened and gives nothing.
std::optional<std::uint32_t> attributes_following_links(const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    // Opening the path resolves every link on the way, as reading the target would.
    Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return info.dwFileAttributes;
}

std::optional<std::uint32_t> attributes_following_links(const std::string& path) {
    return attributes_following_links(to_wide(path));
}

bool is_plain_file(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
    // A link to a file counts as a plain file even when its target is missing, because the link's
    // own attributes are read.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_folder(const std::string& path) {
    const auto attributes = attributes_following_links(to_wide(path));
    // A path that cannot be queried counts as no folder.
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<bool> folder_has_entries(const std::string& path) {
    bool found = false;
    if (!for_each_folder_entry(to_wide(path), [&](const FolderEntry&) {
            // Set before the listing is stopped, so an empty folder leaves it false.
            found = true;
            return false;
        }))
        return std::nullopt;
    return found;
}

std::optional<std::vector<std::string>> folder_entry_names(const std::string& path) {
    std::vector<std::string> names;
    if (!for_each_folder_entry(to_wide(path), [&](const FolderEntry& entry) {
            names.push_back(to_utf8(entry.name));
            return true;
        }))
        return std::nullopt;
    // An empty list means an empty folder, unlike nothing, which means the listing failed.
    return names;
}

}  // namespace tamrik
