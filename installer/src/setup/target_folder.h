#pragma once
// The target folder of an installation: what it held before the run (its
// state, and whether it counts as empty) and its preparation: created with
// the installation's access list or opened as itself, refused when it is not
// the run's to use.
#include <optional>
#include <string>

#include "common/install_types.h"
#include "engine/folder_access.h"
#include "engine/install_record.h"
#include "system/install_folder.h"

namespace tamrik {

// What the pipeline records about the target before it touches it.
struct TargetState {
    bool existed_before = false;  // the folder was there before this run
    bool empty_before = true;     // dir_is_empty
    // The earlier installation's record, when the folder holds a readable one.
    std::optional<InstallRecord> record;
    // VelmoraLauncher.exe without a record: installed by an earlier version
    // of this installer, which wrote no record.
    bool unrecorded_installation = false;

    bool held_installation() const { return record.has_value() || unrecorded_installation; }
};
// What the open folder holds (existed_before is set).
TargetState inspect_target(const InstallFolder& folder);
// The same for a folder named by path, for questions asked before an
// installation (nothing is changed on the answer alone).
TargetState inspect_target(const std::string& path);

// True when the folder cannot be listed or holds nothing but this run's own
// log (leads_only_to_own_log).
bool dir_is_empty(const std::string& path);

// The install folder, open for the run, and what it held before.
struct OpenedTarget {
    InstallFolder folder;
    TargetState before;
};

// Creates the folder with its missing parents when it is missing, each with
// the installation's protected access list (install_folder_sddl), opens it
// once (InstallFolder::open: a link in its place or on the way is refused)
// and refuses a non-empty folder unless overwrite is set (a folder that holds
// only the launcher's user data, as an uninstall leaves it, and this run's
// own log counts as empty; nothing in it is removed). An existing folder for
// all users that other accounts may change gets the protected list when it
// holds only this product's installation or user data, and is refused
// otherwise (FolderOpenToOthersError); a per-user installation into a folder
// holding another account's installation is refused
// (ForeignInstallationError). Deletes nothing.
Result<OpenedTarget, InstallError> open_target_dir(const std::string& path, bool overwrite,
                                                   InstallScope scope = InstallScope::PerUser);

// What an existing folder's access list means for an installation of the
// scope: fine as it is, to be closed (Protect: it holds nothing but this
// product), or refused.
enum class FolderAccessVerdict { Fine, Protect, OpenToOthers, ForeignInstallation };

// The verdict for the folder at `path` as it is now, changing nothing: the
// wizard shows a refusal before "Установить". Fine for a missing folder or
// one that cannot be opened (the installation reports those itself).
FolderAccessVerdict target_access_verdict(const std::string& path, InstallScope scope);

}  // namespace tamrik
