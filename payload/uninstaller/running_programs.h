#pragma once
// Whether a program file is running, seen through the system's process list.
#include <string>

namespace velmora {

// True when some process was started from this executable file. Processes
// whose image path cannot be read (other users, protected) are not counted.
bool is_program_running(const std::string& exe_path);

}  // namespace velmora
