#pragma once
// The file-system calls of the engine, over UTF-8 paths: attributes, listing,
// folder creation, removal that never follows links, and files for writing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/install_types.h"

namespace tamrik {

// Attributes of what the path finally names, links followed; nothing when the
// path cannot be queried.
std::optional<std::uint32_t> attributes_following_links(const std::string& path);

// The path names a plain file (not a folder), the entry itself, links not followed.
bool is_plain_file(const std::string& path);

// Whether listing the folder yields a first entry ("." and ".." do not count);
// nothing when it cannot be listed. Reads at most that one entry.
std::optional<bool> folder_has_entries(const std::string& path);

// Creates the folder and its missing parents; an existing folder counts as
// success. Appends each folder it created, parents first, to `created`.
Result<void, OsError> create_folders(const std::string& path,
                                     std::vector<std::string>* created = nullptr);

// Removes a file, or a folder with everything below it. A link or junction,
// at the top or anywhere below, is removed itself and never entered. Best
// effort: whatever cannot be removed stays.
void remove_tree(const std::string& path);

// remove_tree on every top-level entry of the folder whose name (converted with
// U+FFFD for unpaired surrogates) `keep` does not accept. Best effort.
void remove_entries_except(const std::string& folder,
                           const std::function<bool(std::string_view name)>& keep);

// True when writing `relative` below `base` would pass through a link or
// junction: a folder on the way, or the entry itself. Wine shows a Linux link
// to a file as a plain file; it counts too. Only what exists is looked at.
bool reaches_through_link(const std::string& base, std::string_view relative);

// Removes one file, or one folder when it is empty. Best effort.
void remove_file(const std::string& path);
void remove_empty_folder(const std::string& path);

// A file opened for writing: created, or truncated when it was there. Closed
// when the owner goes; no flush to disk is requested.
class OutputFile {
public:
    static Result<OutputFile, OsError> create(const std::string& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool existed() const { return existed_; }
    Result<void, OsError> write_all(std::span<const std::byte> data);

private:
    OutputFile(void* handle, bool existed) : handle_(handle), existed_(existed) {}
    void close();
    void* handle_ = nullptr;  // a kernel HANDLE
    bool existed_ = false;
};

}  // namespace tamrik
