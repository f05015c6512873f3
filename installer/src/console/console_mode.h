#pragma once
// The command-line installation: progress lines on standard output, the
// failure on standard error, exit code 0 or 2.
#include <optional>
#include <string>
#include <string_view>

#include "common/install_types.h"
#include "common/launch_handover.h"

namespace tamrik {

// The line (with its line feed) an event prints when not quiet, if any.
std::optional<std::string> progress_line(const InstallEvent& event);

// The sink handed to run_install: prints the event's line unless quiet.
void print_event(bool quiet, InstallEvent event);

// The line that says what this installation does to the registered version:
// an update, a reinstall, or (allowed) a downgrade; none for a first one.
std::optional<std::string> version_line(const std::optional<std::string>& installed, std::string_view ours);

// The line added under the failure when files are in use: who holds them
// and what to do, or that they did not close in time with --close-apps.
std::string files_in_use_hint(const FilesInUseError& error, bool close_apps);

// A launcher that --close-apps closed is started again from the new files
// after a successful installation; in the elevated copy of an all-users run
// the waiting first process starts it (the run then ends with
// LAUNCH_HANDOVER_EXIT_CODE).
int run_console_installation(const InstallOptions& options, bool quiet,
                             LaunchPlace launch_place = LaunchPlace::Here);

}  // namespace tamrik
