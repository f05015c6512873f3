#include "common/launch_handover.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(LaunchHandoverTests, OnlyTheElevatedCopyOfAnAllUsersRunHandsTheLaunchOver) {
    EXPECT_EQ(wizard_launch_place(true, true), LaunchPlace::FirstProcess);
    EXPECT_EQ(wizard_launch_place(true, false), LaunchPlace::Here);
    EXPECT_EQ(wizard_launch_place(false, true), LaunchPlace::Here);  // started elevated: nobody waits
    EXPECT_EQ(wizard_launch_place(false, false), LaunchPlace::Here);
}

// The copy's code and what the first process makes of it: the hand-over
// code becomes 0 with a launch, every other code passes unchanged.
TEST(LaunchHandoverTests, TheHandoverCodeTravelsOnlyBetweenTheTwoProcesses) {
    for (std::uint32_t code = 0; code <= 4; ++code) EXPECT_NE(code, LAUNCH_HANDOVER_EXIT_CODE);

    EXPECT_EQ(wizard_copy_exit_code(0, true), static_cast<int>(LAUNCH_HANDOVER_EXIT_CODE));
    EXPECT_EQ(wizard_copy_exit_code(0, false), 0);
    EXPECT_EQ(wizard_copy_exit_code(2, true), 2);  // failed: the wizard's own code wins
    EXPECT_EQ(wizard_copy_exit_code(4, false), 4);

    EXPECT_EQ(copy_outcome(LAUNCH_HANDOVER_EXIT_CODE), (CopyOutcome{0, true}));
    for (std::uint32_t code : {0u, 1u, 2u, 3u, 4u, 11u})
        EXPECT_EQ(copy_outcome(code), (CopyOutcome{static_cast<int>(code), false})) << code;
}

}  // namespace
}  // namespace tamrik
