#pragma once
// The system's folder picker for the options page's "Обзор…" button.
#include <optional>
#include <string>

namespace tamrik {

// Shows the common item dialog in pick-folders mode, starting in
// `initial_folder` when the shell can make an item of it. Blocks until the
// dialog closes. The chosen folder's file-system path; nothing when the user
// cancelled or COM failed.
std::optional<std::string> browse_for_folder(const std::string& initial_folder);

}  // namespace tamrik
