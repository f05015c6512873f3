#include "wizard/platform/folder_check.h"

#include <optional>

#include "system/known_folders.h"
#include "wizard/flow/page_logic.h"

namespace tamrik {

bool folder_text_is_refused(const std::string& folder_text) {
    // The window's thread only: one remembered answer, for the last text.
    static std::optional<std::pair<std::string, bool>> last;
    if (last && last->first == folder_text) return last->second;
    const std::string trimmed = trim_white_space(folder_text);
    const bool refused = !trimmed.empty() && is_refused_install_folder(trimmed);
    last = {folder_text, refused};
    return refused;
}

}  // namespace tamrik
