// The access lists of the install folder: every folder the run makes gets the
// installation's own list, an existing folder for all users that others may
// change is closed or refused, and a per-user installation never takes over
// another account's. A second account is simulated by telling the checks
// that this process runs as someone else (the folders' real owner then
// counts as another account).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text.h"
#include "folder_tree.h"
#include "setup/extraction.h"
#include "system/error_text.h"
#include "system/folder_security.h"
#include "temp_folder.h"

namespace tamrik {
namespace {

using test::TempFolder;

constexpr const char* RECORD =
    "velmora-install-record 1\nproduct Velmora\nversion 1.0.5\nfile VelmoraLauncher.exe\n";

// Runs the checks as another account of the machine while it lives.
struct AsAnotherAccount {
    AsAnotherAccount() { set_current_user_sid_for_tests("S-1-5-21-9-9-9-1001"); }
    ~AsAnotherAccount() { set_current_user_sid_for_tests({}); }
};

TEST(TargetAccessTests, EveryFolderTheRunMakesGetsTheInstallationsOwnList) {
    const auto user = current_user_sid();
    ASSERT_TRUE(user);
    for (const InstallScope scope : {InstallScope::PerUser, InstallScope::AllUsers}) {
        TempFolder temp;
        std::vector<std::pair<std::string, std::string>> made;
        set_folder_list_observer([&](const std::string& path, const std::string& sddl) { made.emplace_back(path, sddl); });
        auto opened = open_target_dir(temp / "Games\\deep\\Velmora", false, scope);
        set_folder_list_observer({});
        ASSERT_TRUE(opened) << error_text(opened.error());
        const std::string list = install_folder_sddl(scope, *user);
        EXPECT_EQ(made, (std::vector<std::pair<std::string, std::string>>{
                            {temp / "Games", list}, {temp / "Games\\deep", list}, {temp / "Games\\deep\\Velmora", list}}));

        // Read back where the system keeps lists as they were set (Windows;
        // Wine keeps only what Unix permissions can say).
        const auto kept = opened->folder.access_list();
        ASSERT_TRUE(kept);
        const bool keeps_lists = std::ranges::any_of(kept->entries, [](const AccessEntry& e) { return e.sid == "S-1-5-32-545"; });
        if (keeps_lists) EXPECT_FALSE(others_may_change(*kept, *user));
    }
}

TEST(TargetAccessTests, APerUserInstallationDoesNotTakeOverAnotherAccountsFolder) {
    TempFolder temp;
    const std::string theirs = temp / "Velmora";
    test::make_tree(theirs, {{"velmora-install.record", RECORD}, {"VelmoraLauncher.exe", "theirs"}});
    const test::Tree before = test::read_tree(theirs);
    EXPECT_EQ(target_access_verdict(theirs, InstallScope::PerUser), FolderAccessVerdict::Fine);
    {
        AsAnotherAccount other;
        // Told before anything is tried, as the wizard's Options page asks.
        EXPECT_EQ(target_access_verdict(theirs, InstallScope::PerUser), FolderAccessVerdict::ForeignInstallation);
        EXPECT_EQ(target_access_verdict(temp / "Missing", InstallScope::PerUser), FolderAccessVerdict::Fine);
        const auto refused = open_target_dir(theirs, true, InstallScope::PerUser);
        ASSERT_FALSE(refused);
        EXPECT_EQ(error_text(refused.error()),
                  "folder holds another account's installation: " + theirs + " (choose a folder of its own)");
    }
    EXPECT_EQ(test::read_tree(theirs), before);
    // The account that installed it updates it as always.
    EXPECT_TRUE(open_target_dir(theirs, true, InstallScope::PerUser));
}

TEST(TargetAccessTests, AnAllUsersFolderOthersMayChangeIsClosedWhenItHoldsOnlyThisProductAndRefusedOtherwise) {
    TempFolder temp;
    test::make_tree(temp.path(), {{"Shared/", ""}, {"Shared\\notes.txt", "someone's"},
                                  {"Empty/", ""},
                                  {"Earlier/", ""}, {"Earlier\\velmora-install.record", RECORD},
                                  {"Earlier\\VelmoraLauncher.exe", "old"}});
    const test::Tree before = test::read_tree(temp / "Shared");
    AsAnotherAccount other;
    // Told before anything is tried, and nothing changes for being asked.
    EXPECT_EQ(target_access_verdict(temp / "Shared", InstallScope::AllUsers), FolderAccessVerdict::OpenToOthers);
    EXPECT_EQ(target_access_verdict(temp / "Empty", InstallScope::AllUsers), FolderAccessVerdict::Protect);
    EXPECT_EQ(target_access_verdict(temp / "Earlier", InstallScope::AllUsers), FolderAccessVerdict::Protect);
    EXPECT_EQ(test::read_tree(temp / "Shared"), before);
    const auto refused = open_target_dir(temp / "Shared", true, InstallScope::AllUsers);
    ASSERT_FALSE(refused);
    EXPECT_EQ(error_text(refused.error()), "folder can be changed by other accounts: " + (temp / "Shared") +
                                               " (choose an empty folder or a folder of its own)");
    EXPECT_EQ(test::read_tree(temp / "Shared"), before);
    for (const char* name : {"Empty", "Earlier"}) {
        const auto closed = open_target_dir(temp / name, true, InstallScope::AllUsers);
        EXPECT_TRUE(closed) << name << ": " << (closed ? "" : error_text(closed.error()));
    }
}

}  // namespace
}  // namespace tamrik
