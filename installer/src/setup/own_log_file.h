#pragma once
// The run's own log file ("--log"). It is opened before the target folder is
// looked at, so a log placed inside the folder to install into must not make
// that folder count as someone else's.
#include <string>

namespace tamrik {

// Set once at start, with the absolute path of the opened log, before any
// other thread runs.
void set_own_log_file(std::string absolute_path);

// True when the entry `name` of `folder` is the run's log file, or a folder
// made on the way to it that holds nothing but the next step towards it.
bool leads_only_to_own_log(const std::string& folder, const std::string& name);

}  // namespace tamrik
