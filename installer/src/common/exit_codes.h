#pragma once
// The exit codes of the product's programs, as scripts, package managers and
// Windows read them: the installer (console and wizard) and the uninstaller.
// Pure: no Windows headers.
#include <cstdint>

namespace tamrik {

inline constexpr int EXIT_DONE = 0;           // help shown, installed, uninstalled
inline constexpr int EXIT_BAD_ARGUMENTS = 1;  // the command line is wrong
inline constexpr int EXIT_FAILED = 2;         // the installation (or uninstallation) failed
// Elevation refused or impossible; for the uninstaller also its question
// answered "no", or no rights.
inline constexpr int EXIT_DECLINED = 3;
inline constexpr int EXIT_CANCELLED = 4;  // the wizard cancelled by the user

// Internal, never seen by a caller: an elevated copy's wizard asks the first,
// unelevated process to start the launcher (common/launch_handover.h).
inline constexpr std::uint32_t LAUNCH_HANDOVER_EXIT_CODE = 10;

}  // namespace tamrik
