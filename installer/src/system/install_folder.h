#pragma once
// The install folder, opened once and held for the whole run. The folder and
// its parent may be writable by other accounts, which can swap any name for a
// link, a junction or a hard link while the run goes on. So every entry below
// the folder is reached relative to the open folder, one name at a time, each
// opened as itself: a link met on the way is refused, a link to be removed
// goes as the link, and a file the run writes is always a new one, so that a
// planted second name of another file loses only that name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/install_types.h"
#include "engine/folder_access.h"
#include "system/handle.h"
#include "system/output_file.h"

namespace tamrik {

enum class EntryKind { Missing, File, Folder, Link };

// Which file an entry is, whatever names lead to it.
struct FileIdentity {
    std::uint32_t volume_serial = 0;
    std::uint64_t file_index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class InstallFolder {
public:
    // Opens an existing folder as itself and keeps others from renaming or
    // deleting it while it is held. Refused: a link or junction in its place,
    // and a folder that the system resolves to another path than `path` (a
    // link on the way to it).
    static Result<InstallFolder, OsError> open(const std::string& path);

    const std::string& path() const { return path_; }
    // For messages and the log only: never opened by this text.
    std::string full_path(std::string_view relative) const;

    // Paths below are relative, parts separated by "\" or "/"; "." and ".."
    // are refused. Nothing is ever reached through a link.

    // What the entry is, links not followed; Missing also when a folder on
    // the way is missing or a link.
    EntryKind kind_of(std::string_view relative) const;
    // True when a part of the path that exists, the entry itself included, is a link.
    bool reaches_through_link(std::string_view relative) const;
    // Names in the folder (the install folder itself for ""); nothing when
    // it cannot be listed or is reached through a link.
    std::optional<std::vector<std::string>> entry_names(std::string_view relative = {}) const;
    Result<std::string, OsError> read_small_file(std::string_view relative, std::size_t max_bytes) const;
    std::optional<FileIdentity> identity_of(std::string_view relative) const;

    // Creates the folder and its missing parents below the install folder,
    // appending each one it created (relative, parents first) to `created`.
    Result<void, OsError> create_folders(std::string_view relative,
                                         std::vector<std::string>* created = nullptr);
    // A new empty file under that name. Whatever had the name before is
    // removed as a name first (a file, a link as the link, a second name of
    // another file); when that fails, or the name is taken again before the
    // file is created, nothing is written.
    Result<OutputFile, OsError> create_new_file(std::string_view relative);
    // Renames the open file (one create_new_file gave) to `relative`,
    // replacing a file there: what is renamed is the file this run wrote,
    // whatever happened to its name meanwhile.
    Result<void, OsError> place(OutputFile& file, std::string_view relative);
    // Writes the bytes to a new file beside `relative`, flushes them and
    // renames that over `relative`: a reader sees the old content or the new.
    Result<void, OsError> replace_file(std::string_view relative, std::string_view bytes);
    // Removes a file, or a link as the link. Success when it is gone (or was
    // never there); a folder is an error.
    Result<void, OsError> remove_file(std::string_view relative);
    // Removes an empty folder, or a link to a folder as the link. True when
    // it is gone afterwards (or was never there).
    bool remove_empty_folder(std::string_view relative);
    // Renames `from` to `to`, replacing a file there.
    Result<void, OsError> rename(std::string_view from, std::string_view to);
    // Gives the file at `existing` the second name `second` (a hard link, or
    // a copy where the file system has none); `second` must not exist.
    Result<void, OsError> add_second_name(std::string_view existing, std::string_view second);
    // Opens the file with the access its replacement needs and no sharing,
    // then closes it: a file another program holds open fails here. A missing
    // file is fine; a link is an error.
    Result<void, OsError> check_replaceable(std::string_view relative) const;
    // The folder's own owner and access list.
    Result<FolderAccessList, OsError> access_list() const;
    // Gives the folder the protected list (SDDL) in place of what it had.
    Result<void, OsError> protect(const std::string& sddl);
    // Removes the install folder itself when it is empty. The folder is no
    // longer held afterwards, whatever the outcome.
    bool remove_itself_if_empty();

private:
    InstallFolder(Handle handle, std::string path) : handle_(std::move(handle)), path_(std::move(path)) {}
    Handle handle_;
    std::string path_;
};

// The nearest folder on the way to `path` that exists (the path itself when
// it does) opens as InstallFolder::open requires: no link in its place or on
// the way. Checked before missing folders are made, so that none is made
// behind a link.
Result<void, OsError> check_no_link_on_the_way(const std::string& path);

// The identity of the file or folder at `path` (links followed); nothing when
// it cannot be opened.
std::optional<FileIdentity> file_identity(const std::string& path);

// Test seam: called with the full path of the install folder after it was
// opened and checked, before anything is done inside it. Empty by default.
void set_install_folder_opened_observer(std::function<void(const std::string& path)> observer);

}  // namespace tamrik
