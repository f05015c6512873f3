#pragma once
// The uninstallation of the installation this program belongs to: the folder
// it runs from, recorded by an uninstall entry under the current user or the
// machine.
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "uninstall_args.h"

namespace velmora {

// Exit codes, as scripts and Windows read them (the installer's own table).
using tamrik::EXIT_BAD_ARGUMENTS;
using tamrik::EXIT_DECLINED;
using tamrik::EXIT_DONE;
using tamrik::EXIT_FAILED;

// Runs the whole uninstallation; `args` are the arguments as given, handed on
// unchanged to an elevated copy. Gives the exit code.
int run_uninstall(const UninstallRequest& request, const std::vector<std::string>& args);

}  // namespace velmora
