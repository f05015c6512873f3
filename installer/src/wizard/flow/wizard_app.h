#pragma once
// The wizard's whole state: one WizardApp per window, touched only by the UI
// thread. Pure data; the frame and the pages draw from it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/folder_source.h"
#include "engine/failure_kind.h"
#include "wizard/flow/install_questions.h"
#include "wizard/flow/maintenance.h"
#include "wizard/flow/text_column.h"

namespace tamrik {

enum class WizardPage { Welcome, License, Options, Installing, Finished, Failed };

class WorkerReceiver;  // the receiving end of the worker channel (worker.h)

struct WizardApp {
    std::shared_ptr<WorkerReceiver> worker_rx;  // set when an installation starts
    std::string folder_text;
    // For whom it installs, fixed when the window opens: all users install
    // into the machine's folders, list and shortcuts.
    bool all_users = false;
    FolderSource folders = FolderSource::Environment;
    // What an empty folder field means (the field's hint), asked once.
    std::string default_folder;
    std::string status_text;
    // This product as the scope's list of programs has it, read when the
    // window opens: the Welcome page offers to update, repair or remove it.
    std::optional<InstalledProduct> installed;
    // Why "Удалить" could not start the uninstaller, shown on Welcome.
    std::optional<std::string> removal_error;
    // Set once the uninstaller runs: the window closes and the process ends
    // with what this gives (its exit code, waited for).
    std::function<int()> wait_for_uninstaller;
    std::optional<std::string> installed_dir;
    std::optional<std::string> error_text;
    FailureKind failure_kind = FailureKind::Other;  // of the error_text shown
    std::uint64_t progress_done = 0;
    std::uint64_t progress_total = 0;
    std::uint64_t required_mb = 0;
    bool license_accepted = false;
    bool desktop_shortcut = true;
    bool launch_after_finish = true;
    bool confirm_open = false;
    // Asked in turn over the Options page after "Установить"; the first one
    // is shown. The installation starts when the last is answered "Да".
    std::vector<InstallQuestion> questions;
    // Answered "Да": the programs holding the files are asked to close (and
    // the launcher is started again afterwards); a newer version may be replaced.
    bool close_apps = false;
    bool allow_downgrade = false;
    bool launcher_restarted = false;
    bool close_allowed = false;
    bool window_fitted = false;
    bool native_frame = true;
    WizardPage page = WizardPage::Welcome;

    // The license box's paragraphs as last laid out (license_page).
    LaidOutColumn license_column;
};

}  // namespace tamrik
