/*
 * Creates a folder and whatever parents it lacks, either with the inherited access list or with
 * one given as SDDL. create_folders_w tries the full path first, calls itself for the parent when
 * that is missing, then tries again. Each success goes through created_one, which logs it and adds
 * it to the caller's list, so folders that were already there appear in neither.
 */
#include "system/folder_creation.h"

#include <windows.h>

#include "common/run_log.h"
#include "common/text.h"
#include "system/file_listing.h"
#include "system/folder_security.h"
#include "system/win_error.h"

namespace tamrik {
namespace {

void created_one(const std::wstring& path, std::vector<std::string>* created) {
    const std::string text = to_utf8(path);
    log_info("folder created: " + text);
    if (created) created->push_back(text);
}

// The folder that holds the path; nothing for a root, a bare name or "".
std::optional<std::wstring> parent_folder(const std::wstring& path) {
    std::wstring p = path;
    if (file_name(p).empty()) p = parent_path(p);  // "a\b\" is "a\b"; a root stays itself
    if (file_name(p).empty()) return std::nullopt;
    std::wstring parent = parent_path(p);
    if (parent.empty()) return std::nullopt;
    return parent;
}

bool is_folder_w(const std::wstring& path) {
    const auto attributes = attributes_following_links(path);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Either way, create_folders_w reads the reason for a failure from GetLastError right after this
// returns.
bool create_one(const std::wstring& path, const std::string* access_list) {
    return access_list ? create_folder_with_list(path, *access_list) : CreateDirectoryW(path.c_str(), nullptr) != 0;
}

Result<void, OsError> create_folders_w(const std::wstring& path, std::vector<std::string>* created,
                                       const std::string* access_list) {
    if (path.empty()) return {};
    if (create_one(path, access_list)) {
        created_one(path, created);
        return {};
    }
    // Only ERROR_PATH_NOT_FOUND says that a parent is missing. After other errors, climbing would
    // not help: either the folder is there already, or the error goes back to the caller.
    const DWORD error = GetLastError();
    if (error != ERROR_PATH_NOT_FOUND) {
        if (is_folder_w(path)) return {};
        return std::unexpected(OsError::from_code(error));
    }
    const auto parent = parent_folder(path);
    if (!parent) return std::unexpected(OsError::from_code(error));
    // The recursion returns once the parent exists. For "C:\a\b" on an empty drive it makes and
    // records "C:\a" here, so `created` lists parents before their children, and undoing must go
    // from its end.
    if (auto made = create_folders_w(*parent, created, access_list); !made) return made;
    if (create_one(path, access_list)) {
        created_one(path, created);
        return {};
    }
    const DWORD again = GetLastError();
    // Someone else may have created the folder since the first try, which counts as success but is
    // not recorded as made here.
    if (is_folder_w(path)) return {};
    return std::unexpected(OsError::from_code(again));
}

}  // namespace

Result<void, OsError> create_folders(const std::string& path, std::vector<std::string>* created,
                                     const std::string* access_list) {
    return create_folders_w(to_wide(path), created, access_list);
}

}  // namespace tamrik
