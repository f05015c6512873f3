#pragma once
// Who may change an install folder. The folders an installation creates get
// a protected access list of their own instead of the parent's inherited one
// (below a drive root every authenticated user may change what is created):
// another account must never replace the programs that the owner, or an
// administrator, later runs. Pure: the lists are read and written by
// system/folder_security.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

enum class InstallScope { PerUser, AllUsers };

inline constexpr std::string_view SID_SYSTEM = "S-1-5-18";
inline constexpr std::string_view SID_ADMINISTRATORS = "S-1-5-32-544";
inline constexpr std::string_view SID_CREATOR_OWNER = "S-1-3-0";
inline constexpr std::string_view SID_TRUSTED_INSTALLER =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// The protected list (SDDL) of a folder made for the installation, inherited
// by everything below it: SYSTEM and Administrators full control, Users read
// and execute; for a per-user installation the installing account full
// control too.
std::string install_folder_sddl(InstallScope scope, std::string_view user_sid);

// One entry of a folder's list, as far as the decisions below need it.
struct AccessEntry {
    bool allow = true;
    std::string sid;
    std::uint32_t mask = 0;
};

struct FolderAccessList {
    std::string owner;               // SID text; empty when unknown
    bool has_list = true;            // false: no list at all, everyone may do anything
    std::vector<AccessEntry> entries;
};

// True when an account other than SYSTEM, Administrators, TrustedInstaller
// and `trusted_user` may change what the folder holds or its list: no list,
// an allowed right to write, add, delete or change the list or owner (also
// one only handed down to what is created below), or another owner.
bool others_may_change(const FolderAccessList& list, std::string_view trusted_user);

// True when the SID names a user account of a machine or domain
// ("S-1-5-21-…"), as opposed to a built-in group or the system.
bool is_user_account(std::string_view sid);

}  // namespace tamrik
