// Who may change an install folder: the list a folder made for the
// installation gets, and which existing lists let other accounts in.
#include "engine/folder_access.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// Fixes two rules: the access list given to a folder made for the installation, and the verdict on
// lists that already exist. install_folder_sddl() is compared as exact text for each scope, while
// others_may_change() judges an owner and a set of entries from the point of view of the account
// ME. The accounts and masks below are the material for both, passed as plain values.
constexpr const char* ME = "S-1-5-21-1-2-3-1001";
constexpr const char* SOMEONE = "S-1-5-21-1-2-3-1002";
constexpr const char* USERS = "S-1-5-32-545";
constexpr const char* AUTHENTICATED = "S-1-5-11";
constexpr const char* EVERYONE = "S-1-1-0";
constexpr std::uint32_t FULL = 0x1F01FF;
constexpr std::uint32_t READ_EXECUTE = 0x1200A9;
// Adds 0x10116 to READ_EXECUTE: the right to delete (0x10000) and the write rights 0x100, 0x10,
// 0x4 and 0x2.
constexpr std::uint32_t MODIFY = 0x1301BF;

TEST(FolderAccessTests, AFolderMadeForTheInstallationGetsAProtectedListOfItsOwn) {
    // D:P blocks entries inherited from the parent folder, and OICI hands each entry on to files
    // and subfolders. System and administrators get full access, users read and execute.
    EXPECT_EQ(install_folder_sddl(InstallScope::AllUsers, ME), "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)");
    EXPECT_EQ(install_folder_sddl(InstallScope::PerUser, ME),
              "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;S-1-5-21-1-2-3-1001)(A;OICI;FRFX;;;BU)");
    // Without a known account, a per-user folder is as closed as an all-users one.
    EXPECT_EQ(install_folder_sddl(InstallScope::PerUser, ""), install_folder_sddl(InstallScope::AllUsers, ""));
}

TEST(FolderAccessTests, OthersMayChangeAFolderThroughItsListOrItsOwner) {
    const auto list = [](std::string owner, std::vector<AccessEntry> entries) {
        return FolderAccessList{std::move(owner), true, std::move(entries)};
    };
    // The last entry grants everything to S-1-3-0, the creator-owner placeholder, which must not
    // be taken for another account.
    const std::vector<AccessEntry> program_files = {
        {true, "S-1-5-18", FULL}, {true, "S-1-5-32-544", FULL}, {true, USERS, READ_EXECUTE},
        {true, "S-1-3-0", 0x10000000}};
    struct Case {
        const char* name;
        FolderAccessList list;
        bool open_to_others;
    };
    // One right is enough to open a folder: 0x2 adds files, 0x40000 rewrites the list, 0x40000000
    // is generic write. Ownership counts by itself, since an owner can change the list. A folder
    // with no list at all is open to everyone, unlike one whose entries grant nothing.
    const Case cases[] = {
        {"like Program Files", list("S-1-5-32-544", program_files), false},
        {"trusted installer owns it", list(std::string(SID_TRUSTED_INSTALLER), program_files), false},
        {"my own, for me", list(ME, {{true, ME, FULL}, {true, "S-1-5-18", FULL}}), false},
        {"below a drive root: authenticated users may modify",
         list("S-1-5-32-544", {{true, "S-1-5-32-544", FULL}, {true, AUTHENTICATED, MODIFY}}), true},
        {"users may add files", list("S-1-5-32-544", {{true, USERS, READ_EXECUTE | 0x2}}), true},
        {"everyone may change the list", list("S-1-5-32-544", {{true, EVERYONE, 0x40000}}), true},
        {"generic write for users", list("S-1-5-32-544", {{true, USERS, 0x40000000}}), true},
        {"a denied right opens nothing", list("S-1-5-32-544", {{false, EVERYONE, FULL}}), false},
        {"another account owns it", list(SOMEONE, program_files), true},
        {"another account may write", list(ME, {{true, SOMEONE, MODIFY}}), true},
        {"no list at all", FolderAccessList{"S-1-5-32-544", false, {}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(others_may_change(c.list, ME), c.open_to_others) << c.name;
}

TEST(FolderAccessTests, OnlyMachineAndDomainAccountsAreUserAccounts) {
    // Both begin with S-1-5-21, the form of machine and domain accounts; the built-in identities
    // and the empty text below do not.
    for (const char* sid : {ME, "S-1-5-21-0-0-0-1000"}) EXPECT_TRUE(is_user_account(sid)) << sid;
    for (const char* sid : {"S-1-5-18", "S-1-5-32-544", USERS, EVERYONE, ""}) EXPECT_FALSE(is_user_account(sid)) << sid;
}

}  // namespace
}  // namespace tamrik
