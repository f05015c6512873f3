/*
 * Turns the typed folder text into a refusal text or none. The text is first tested as a kind of
 * folder that is never suitable, and only then is the access of the resolved folder judged for the
 * scope. Each function keeps its last answer in an unlocked static, so repeated calls with the
 * same input return at once.
 */
#include "wizard/platform/folder_check.h"

#include <optional>
#include <tuple>

#include "setup/extraction.h"
#include "system/full_path.h"
#include "system/known_folders.h"
#include "wizard/flow/page_logic.h"

namespace tamrik {

bool folder_text_is_refused(const std::string& folder_text) {
    // The window's thread only: one remembered answer, for the last text.
    static std::optional<std::pair<std::string, bool>> last;
    if (last && last->first == folder_text) return last->second;
    const std::string trimmed = trim_white_space(folder_text);
    // A blank text is not refused here; folder_refusal then judges the default folder in its
    // place.
    const bool refused = !trimmed.empty() && is_refused_install_folder(trimmed);
    last = {folder_text, refused};
    return refused;
}

std::optional<std::string_view> folder_refusal(const std::string& folder_text, bool all_users,
                                               const std::string& default_folder) {
    if (folder_text_is_refused(folder_text)) return FOLDER_REFUSED_TEXT;
    // The window's thread only: one remembered answer, for the last text.
    using Key = std::tuple<std::string, bool, std::string>;
    static std::optional<std::pair<Key, std::optional<std::string_view>>> last;
    // The scope is part of the key because the same folder can get another verdict when all_users
    // changes.
    Key key{folder_text, all_users, default_folder};
    if (last && last->first == key) return last->second;
    const std::string trimmed = trim_white_space(folder_text);
    // If the path cannot be made absolute, the trimmed text itself is judged.
    const std::string folder = trimmed.empty() ? default_folder : absolute_path(trimmed).value_or(trimmed);
    std::optional<std::string_view> reason;
    switch (target_access_verdict(folder, all_users ? InstallScope::AllUsers : InstallScope::PerUser)) {
        case FolderAccessVerdict::OpenToOthers:
            reason = FOLDER_OPEN_TO_OTHERS_TEXT;
            break;
        case FolderAccessVerdict::ForeignInstallation:
            reason = FOLDER_OF_ANOTHER_ACCOUNT_TEXT;
            break;
        case FolderAccessVerdict::Fine:
        case FolderAccessVerdict::Protect:
            break;
    }
    last = {std::move(key), reason};
    return reason;
}

}  // namespace tamrik
