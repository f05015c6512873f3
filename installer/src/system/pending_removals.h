#pragma once
// Removals that an earlier uninstall left for the next restart
// (MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT) must not take the files of a
// later installation at the same paths.
#include <string>
#include <vector>

namespace tamrik {

// Drops the pending deletions of these paths from the system's list. Other
// pending operations stay. Best effort: without the right to change the
// list, nothing happens.
void cancel_pending_removals(const std::vector<std::string>& paths);

}  // namespace tamrik
