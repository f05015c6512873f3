// The helper other tests stand on for their set-ups: Linux programs run from
// inside Wine to their end, with their real exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "temp_folder.h"
#include "unix_side.h"

namespace tamrik::test {
namespace {

bool under_wine() { return unix_path("C:\\").has_value(); }

TEST(UnixPrograms, RunToTheirEndAndReportTheirExitCode) {
    if (!under_wine()) GTEST_SKIP() << "not under Wine";
    const TempFolder folder;
    const auto unix_folder = unix_path(folder.path());
    ASSERT_TRUE(unix_folder);
    // The file appears only after the pause: a helper that returned early
    // would let the check below run before it exists.
    ASSERT_TRUE(run_unix_program("/bin/sh", {"-c", "sleep 1; echo late > \"$0/late.txt\"", *unix_folder}));
    EXPECT_NE(GetFileAttributesW(to_wide(folder / "late.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_FALSE(run_unix_program("/bin/sh", {"-c", "exit 3"}));
    EXPECT_FALSE(run_unix_program("/bin/false", {}));
    EXPECT_FALSE(run_unix_program("/no/such/program", {}));
}

}  // namespace
}  // namespace tamrik::test
