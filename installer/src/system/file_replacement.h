#pragma once
// Putting a fully written file in place in one step, keeping the file it
// replaces so that it can be put back.
#include <string>

#include "engine/install_types.h"

namespace tamrik {

// Files are written under the final name with this suffix and renamed into
// place once complete; the file they replace is kept under the other suffix
// until the installation has succeeded. A run that was killed leaves only
// these names, which the next run clears (clear_leftovers).
inline constexpr std::string_view STAGED_SUFFIX = ".tamrik-new";
inline constexpr std::string_view BACKUP_SUFFIX = ".tamrik-old";

// Replaces `final_path` with `staged_path`. When `final_path` exists its
// bytes stay reachable as `backup_path` (a second name of the same file, or
// a copy where the file system has no such names) and `had_old` is set. At no
// moment is the final name missing when it was there before.
Result<void, OsError> replace_with_staged(const std::string& staged_path, const std::string& final_path,
                                          const std::string& backup_path, bool& had_old);

// Puts the kept file back under its final name (replacing what is there).
Result<void, OsError> restore_backup(const std::string& backup_path, const std::string& final_path);

// Opens the file with the access its replacement needs and no sharing, then
// closes it: a file that another program holds open fails here, before
// anything has changed. A missing file is fine.
Result<void, OsError> check_replaceable(const std::string& path);

// True for the refusals that mean another program has the file open (a
// sharing or lock violation), as opposed to a file that may not be written.
bool is_in_use(const OsError& error);

// After a killed run: a staged file is deleted; a kept old file is put back
// when its final name is missing, and deleted otherwise.
void clear_leftovers(const std::string& final_path);

}  // namespace tamrik
