#pragma once
// The names of a file on its way into place, and what keeps it from there.
#include <string>

#include "common/install_types.h"

namespace tamrik {

// Files are written under the final name with this suffix and renamed into
// place once complete; the file they replace is kept under the other suffix
// until the installation has succeeded. A run that was killed leaves only
// these names, which the next run clears.
inline constexpr std::string_view STAGED_SUFFIX = ".tamrik-new";
inline constexpr std::string_view BACKUP_SUFFIX = ".tamrik-old";

// True for the refusals that mean another program has the file open (a
// sharing or lock violation), as opposed to a file that may not be written.
bool is_in_use(const OsError& error);

}  // namespace tamrik
