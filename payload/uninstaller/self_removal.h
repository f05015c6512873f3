#pragma once
// A running program cannot delete its own executable. The uninstaller copies
// itself to the temporary folder, opens the copy delete-on-close and starts it
// with that handle and a handle of its own process inherited. The copy waits
// for the uninstaller to end, deletes its executable and the emptied install
// folder; the copy's own file goes when the copy ends and the last handle to
// it closes.
#include <expected>
#include <string>

#include "uninstall_args.h"

namespace velmora {

// Starts the temporary copy that removes `own_exe` (this process's executable)
// after this process has ended. The error describes what failed, in English.
std::expected<void, std::string> hand_over_self_removal(const std::string& own_exe);

// Last resort when no copy can be started: ask Windows to delete the file and
// then its folder at the next restart (only possible with administrator rights).
bool delete_at_restart(const std::string& own_exe);

// Deletes the file the handle was opened on (with DELETE access), whatever
// its path names by now; retries while the system still holds the file of an
// ended program. True when the deletion is set.
bool delete_opened_file(void* file);

// The temporary copy's work; gives the copy's exit code.
int finish_removal(const FinishRemovalRequest& request);

}  // namespace velmora
