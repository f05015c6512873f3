#pragma once
// The command-line installation: progress lines on standard output, the
// failure on standard error, exit code 0 or 2.
#include "engine/install_types.h"

namespace tamrik {

int run_console_installation(const InstallOptions& options, bool quiet);

}  // namespace tamrik
