/*
 * Encodes a launch request in the elevated copy's exit code and decodes it in the waiting process.
 */
#include "common/launch_handover.h"

namespace tamrik {

LaunchPlace wizard_launch_place(bool elevated_copy, bool system) {
    return elevated_copy && system ? LaunchPlace::FirstProcess : LaunchPlace::Here;
}

int wizard_copy_exit_code(int wizard_exit_code, bool launch_requested) {
    // A failed or cancelled wizard keeps its own code, so the launch request is dropped.
    if (wizard_exit_code == 0 && launch_requested) return static_cast<int>(LAUNCH_HANDOVER_EXIT_CODE);
    return wizard_exit_code;
}

CopyOutcome copy_outcome(std::uint32_t copy_exit_code) {
    if (copy_exit_code == LAUNCH_HANDOVER_EXIT_CODE) return {0, true};
    return {static_cast<int>(copy_exit_code), false};
}

}  // namespace tamrik
