#pragma once
// The installation record on disk, and the removal of what it lists.
#include <optional>
#include <string>
#include <vector>

#include "common/install_types.h"
#include "engine/install_record.h"
#include "system/install_folder.h"

namespace tamrik {

// The record in the folder; nothing when there is none, or it is unreadable,
// a link, too large, of another product or of an unknown format.
std::optional<InstallRecord> read_install_record(const InstallFolder& folder);
// The same by path, for a look before anything is decided.
std::optional<InstallRecord> read_install_record(const std::string& folder);

// Replaces the folder's record in one step, through a new temporary file.
Result<void, OsError> write_install_record(InstallFolder& folder, const InstallRecord& record);

// The record file's bytes as they were, to put back after a failed run.
class RecordSnapshot {
public:
    static RecordSnapshot take(const InstallFolder& folder);
    void restore(InstallFolder& folder) const;  // best effort

private:
    std::optional<std::string> bytes_;
};

// What may go of the launcher's user data (the preserved names) when the
// listed entries are removed.
enum class UserData {
    Untouched,         // cleaning before a re-install: nothing below a preserved name
    EmptyFoldersGo,    // uninstalling: a preserved folder goes only when empty
};

// Removes the listed entries below `folder`, deepest first: a file entry only
// when it is a file (or a link, as the link), a folder entry only when it is
// empty by then. Never anything unlisted, never through a link, never the
// record itself. Best effort; gives the files that stayed, and why.
struct StayedFile {
    std::string path;
    OsError reason;
};
std::vector<StayedFile> remove_recorded_entries(InstallFolder& folder,
                                                 const std::vector<RecordedEntry>& entries,
                                                 UserData user_data);

}  // namespace tamrik
