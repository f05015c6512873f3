/*
 * Turns a map of relative paths into files and folders on disk, and reads a folder on disk back
 * into the same kind of map, so a test can compare the two. Writing creates parent folders on the
 * way. Reading and removing walk each folder with FindFirstFileW and choose what to do from an
 * entry's attributes, so a link is recorded or deleted without following it. The calls share no
 * state except the disk itself.
 */
#include "folder_tree.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/text.h"
#include "std_path.h"

namespace tamrik::test {
namespace {

// Listed with the system's own calls: the C++ library cannot tell a link from
// a folder here.
void read_tree_into(const std::string& root, const std::string& prefix, char separator, Tree& tree) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(to_wide(join_path(join_path(root, prefix), "*")).c_str(), &data);
    // A folder that cannot be listed adds nothing here; its own key was already set by the caller.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = to_utf8(data.cFileName);
        if (name == "." || name == "..") continue;
        // With separator '/', file b in folder a gets the key "a/b"; at the top the prefix is
        // empty, so no key starts with a separator.
        const std::string relative = prefix.empty() ? name : prefix + separator + name;
        // Tested before the directory flag, because a link to a folder carries both and would
        // otherwise be entered, perhaps without end.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            tree[relative + "@"] = "";
        } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The folder has a key of its own, so an empty one still shows in the tree.
            tree[relative + "/"] = "";
            read_tree_into(root, relative, separator, tree);
        } else {
            tree[relative] = read_text(join_path(root, relative));
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

void remove_entry(const std::wstring& path, DWORD attributes) {
    // Windows refuses to delete a read-only file, so the flag is cleared first.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The contents go first, since RemoveDirectoryW takes only an empty folder. A link to a folder
    // skips this and is removed itself, leaving its target alone.
    if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name != L"." && name != L"..") remove_entry(path + L"\\" + name, data.dwFileAttributes);
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    }
    if (folder) RemoveDirectoryW(path.c_str());
    else DeleteFileW(path.c_str());
}

}  // namespace

void remove_tree(const std::string& root) {
    const std::wstring path = to_wide(root);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) remove_entry(path, attributes);
}

bool path_exists(const std::string& path) {
    return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void make_folders(const std::string& path) {
    std::error_code error;
    // The error_code overload reports failure without throwing; write_text relies on this when a
    // bare file name has an empty parent path.
    std::filesystem::create_directories(path_from_utf8(path), error);
}

std::string read_text(const std::string& path) { return read_text_if_exists(path).value_or(std::string()); }

std::optional<std::string> read_text_if_exists(const std::string& path) {
    std::ifstream in(path_from_utf8(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, std::string_view text) {
    make_folders(path_to_utf8(path_from_utf8(path).parent_path()));
    std::ofstream out(path_from_utf8(path), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void make_tree(const std::string& root, const Tree& tree) {
    for (const auto& [relative, content] : tree) {
        if (relative.ends_with("/")) std::filesystem::create_directories(path_from_utf8(join_path(root, relative)));
        else write_text(join_path(root, relative), content);
    }
}

std::optional<Tree> read_tree_if_exists(const std::string& root, char separator) {
    // Checked up front, because a missing root and an empty one would both list as an empty tree.
    if (GetFileAttributesW(to_wide(root).c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    Tree tree;
    read_tree_into(root, "", separator, tree);
    return tree;
}

Tree read_tree(const std::string& root, char separator) {
    return read_tree_if_exists(root, separator).value_or(Tree{});
}

std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_from_utf8(folder), error))
        names.push_back(path_to_utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tamrik::test
