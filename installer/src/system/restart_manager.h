#pragma once
// Which programs hold files open, asked of the system's Restart Manager
// (rstrtmgr.dll, loaded from the system folder when it is there). Used only
// to name them in a message: nothing is closed or restarted.
#include <string>
#include <vector>

#include "common/install_types.h"

namespace tamrik {

// The programs that have any of the files open; empty when the Restart
// Manager is missing, fails or names none (Wine's answers every call with
// success and lists no program).
std::vector<HoldingProgram> programs_holding(const std::vector<std::string>& paths);

}  // namespace tamrik
