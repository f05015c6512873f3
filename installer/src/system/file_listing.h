#pragma once
// Attributes of paths and the listing of folders, over UTF-8 paths.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamrik {

// Attributes of what the path finally names, links followed; nothing when the
// path cannot be queried.
std::optional<std::uint32_t> attributes_following_links(const std::string& path);
std::optional<std::uint32_t> attributes_following_links(const std::wstring& path);

// The path names a plain file (not a folder), the entry itself, links not followed.
bool is_plain_file(const std::string& path);

// The path names a folder (links followed).
bool is_folder(const std::string& path);

// Whether listing the folder yields a first entry ("." and ".." do not count);
// nothing when it cannot be listed. Reads at most that one entry.
std::optional<bool> folder_has_entries(const std::string& path);

// Names of the folder's entries ("." and ".." left out); nothing when it
// cannot be listed.
std::optional<std::vector<std::string>> folder_entry_names(const std::string& path);

}  // namespace tamrik
