#pragma once
// The launcher is started with the user's own rights, also after a wizard
// that ran in the elevated copy: there the Finish button does not start it;
// the copy ends with LAUNCH_HANDOVER_EXIT_CODE instead, and the first process
// (unelevated, waiting for the copy) starts the launcher of the installation
// Windows lists for the user and ends with 0. The code never reaches a
// caller. Pure: no Windows headers.
#include <cstdint>

#include "common/exit_codes.h"

namespace tamrik {

// Who starts the launcher when the wizard finishes.
enum class LaunchPlace {
    Here,          // this process, as the wizard runs
    FirstProcess,  // the unelevated process that started this elevated copy
};

// The elevated copy (marked, all users) hands the start over; any other run
// starts the launcher itself.
LaunchPlace wizard_launch_place(bool elevated_copy, bool system);

// The copy's exit code: the wizard's own, or the hand-over code when the
// wizard ended well and its Finish button asked for the launcher.
int wizard_copy_exit_code(int wizard_exit_code, bool launch_requested);

// The first process's reading of the copy's exit code.
struct CopyOutcome {
    int exit_code = 0;              // what this run ends with
    bool start_launcher = false;    // the copy asked for the launcher
    friend bool operator==(const CopyOutcome&, const CopyOutcome&) = default;
};
CopyOutcome copy_outcome(std::uint32_t copy_exit_code);

}  // namespace tamrik
