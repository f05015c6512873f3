#pragma once
// How the wizard is started: for whom it installs, where its default folders
// come from, and who starts the launcher at the end. Pure: no Windows headers.
#include "common/folder_source.h"
#include "common/launch_handover.h"

namespace tamrik {

struct WizardSettings {
    // --system: the machine's installation (entry under HKLM, the all-users
    // default folder and shortcuts), never the elevating account's own.
    bool all_users = false;
    FolderSource folders = FolderSource::Environment;
    LaunchPlace launch_place = LaunchPlace::Here;
    friend bool operator==(const WizardSettings&, const WizardSettings&) = default;
};

}  // namespace tamrik
