#pragma once
// The command-line installation: progress lines on standard output, the
// failure on standard error, exit code 0 or 2.
#include <optional>
#include <string>

#include "common/install_types.h"

namespace tamrik {

// The line (with its line feed) an event prints when not quiet, if any.
std::optional<std::string> progress_line(const InstallEvent& event);

// The sink handed to run_install: prints the event's line unless quiet.
void print_event(bool quiet, InstallEvent event);

int run_console_installation(const InstallOptions& options, bool quiet);

}  // namespace tamrik
