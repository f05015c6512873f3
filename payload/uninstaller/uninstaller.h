#pragma once
// The uninstallation of the installation this program belongs to: the folder
// it runs from, recorded by an uninstall entry under the current user or the
// machine.
#include <string>
#include <vector>

#include "uninstall_args.h"

namespace velmora {

// Exit codes, as scripts and Windows read them.
inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_BAD_ARGUMENTS = 1;
inline constexpr int EXIT_FAILED = 2;
inline constexpr int EXIT_DECLINED = 3;  // the question or the elevation prompt refused, or no rights

// Runs the whole uninstallation; `args` are the arguments as given, handed on
// unchanged to an elevated copy. Gives the exit code.
int run_uninstall(const UninstallRequest& request, const std::vector<std::string>& args);

}  // namespace velmora
