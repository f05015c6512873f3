// The reason the Options page shows under the folder field, for the wizard's
// scope: a folder that is never an install folder, a folder other accounts
// may change (all users), another account's installation (per user). A
// second account is simulated by telling the checks that this process runs
// as someone else.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "folder_tree.h"
#include "system/folder_security.h"
#include "temp_folder.h"
#include "wizard/platform/folder_check.h"

namespace tamrik {
namespace {

constexpr const char* RECORD =
    "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\nfile VelmoraLauncher.exe\n";

TEST(FolderCheckTests, TheReasonUnderTheFieldFollowsTheScopeAndTheFolder) {
    test::TempFolder temp;
    const std::string theirs = temp / "Theirs";
    test::make_tree(theirs, {{"velmora-install.record", RECORD}, {"VelmoraLauncher.exe", "theirs"}});
    const std::string fresh = temp / "Fresh";

    EXPECT_EQ(folder_refusal("C:\\", false, fresh), FOLDER_REFUSED_TEXT);
    EXPECT_EQ(folder_refusal("C:\\", true, fresh), FOLDER_REFUSED_TEXT);
    EXPECT_EQ(folder_refusal(fresh, false, fresh), std::nullopt);
    EXPECT_EQ(folder_refusal(" " + theirs + " ", false, fresh), std::nullopt);

    set_current_user_sid_for_tests("S-1-5-21-9-9-9-1001");
    EXPECT_EQ(folder_refusal(theirs, false, fresh), FOLDER_OF_ANOTHER_ACCOUNT_TEXT);
    // A blank field means the default folder, which is asked about in its place.
    EXPECT_EQ(folder_refusal("  ", false, theirs), FOLDER_OF_ANOTHER_ACCOUNT_TEXT);
    // For all users an earlier installation of this product is closed, not refused.
    EXPECT_EQ(folder_refusal(theirs, true, fresh), std::nullopt);
    set_current_user_sid_for_tests({});

    EXPECT_EQ(FOLDER_OPEN_TO_OTHERS_TEXT,
              "Эту папку могут изменять другие пользователи: выберите пустую или отдельную папку");
    EXPECT_EQ(FOLDER_OF_ANOTHER_ACCOUNT_TEXT, "В этой папке установка другого пользователя: выберите отдельную папку");
}

}  // namespace
}  // namespace tamrik
