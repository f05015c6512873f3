// Where a run takes its folders: only a run for the machine with the rights
// for it, or an elevated copy, asks the shell.
#include <gtest/gtest.h>

#include "common/folder_source.h"

namespace tamrik {
namespace {

TEST(FolderSourceTests, OnlyElevatedAllUsersRunsAndElevatedCopiesAskTheShell) {
    struct Case {
        bool all_users, elevated_copy, elevated;
        FolderSource expected;
    };
    using enum FolderSource;
    const Case cases[] = {
        {false, false, false, Environment},
        // An administrator's own installation is that administrator's.
        {false, false, true, Environment},
        // Not elevated: the run hands over to an elevated copy and installs nothing itself.
        {true, false, false, Environment},
        {true, false, true, Shell},
        {true, true, true, Shell},
        {false, true, true, Shell},
        // A copy without the rights stops before any folder is used.
        {true, true, false, Environment},
        {false, true, false, Environment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "all users " << c.all_users << ", elevated copy " << c.elevated_copy
                                          << ", elevated " << c.elevated);
        EXPECT_EQ(folder_source(c.all_users, c.elevated_copy, c.elevated), c.expected);
    }
}

}  // namespace
}  // namespace tamrik
