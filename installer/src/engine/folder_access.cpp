#include "engine/folder_access.h"

#include <algorithm>
#include <array>

namespace tamrik {
namespace {

// Rights that let an account change the folder, what it holds or its list.
constexpr std::uint32_t CHANGING_RIGHTS = 0x00000002u   // add a file / write data
                                          | 0x00000004u // add a folder / append data
                                          | 0x00000040u // delete a child
                                          | 0x00010000u // delete
                                          | 0x00040000u // change the list
                                          | 0x00080000u // take ownership
                                          | 0x10000000u // generic all
                                          | 0x40000000u;// generic write

bool is_trusted(std::string_view sid, std::string_view trusted_user) {
    constexpr std::array trusted = {SID_SYSTEM, SID_ADMINISTRATORS, SID_TRUSTED_INSTALLER, SID_CREATOR_OWNER};
    return std::ranges::find(trusted, sid) != trusted.end() || (!trusted_user.empty() && sid == trusted_user);
}

}  // namespace

std::string install_folder_sddl(InstallScope scope, std::string_view user_sid) {
    // P: not inherited from the parent; OICI: handed down to files and folders.
    std::string sddl = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    if (scope == InstallScope::PerUser && !user_sid.empty()) sddl += "(A;OICI;FA;;;" + std::string(user_sid) + ")";
    sddl += "(A;OICI;FRFX;;;BU)";
    return sddl;
}

bool others_may_change(const FolderAccessList& list, std::string_view trusted_user) {
    if (!list.has_list) return true;
    if (!list.owner.empty() && !is_trusted(list.owner, trusted_user)) return true;
    return std::ranges::any_of(list.entries, [&](const AccessEntry& entry) {
        return entry.allow && (entry.mask & CHANGING_RIGHTS) != 0 && !is_trusted(entry.sid, trusted_user);
    });
}

bool is_user_account(std::string_view sid) { return sid.starts_with("S-1-5-21-"); }

}  // namespace tamrik
