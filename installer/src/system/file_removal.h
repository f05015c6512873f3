#pragma once
// Removal that never follows a link, over UTF-8 paths. Every folder is opened
// as itself (a link is opened as the link) and its entries are opened and
// deleted relative to that open folder, so swapping a folder for a link or a
// junction while the removal runs cannot send it anywhere else. Best effort:
// whatever cannot be removed stays.
#include <functional>
#include <string>
#include <string_view>

#include "engine/install_types.h"

namespace tamrik {

// Removes a file, or a folder with everything below it. A link or junction,
// at the top or anywhere below, is removed itself and never entered.
void remove_tree(const std::string& path);

// remove_tree on every top-level entry of the folder whose name (converted with
// U+FFFD for unpaired surrogates) `keep` does not accept.
void remove_entries_except(const std::string& folder,
                           const std::function<bool(std::string_view name)>& keep);

// Removes one entry that is not a folder: a file, or a link as the link.
// Success when the entry is gone afterwards (or was never there).
Result<void, OsError> remove_file(const std::string& path);

// Removes one folder when it is empty, or a link to a folder as the link.
// Returns true when it is gone afterwards (or was never there).
bool remove_empty_folder(const std::string& path);

// Test seam: called with each folder's path after its entries were listed and
// before they are removed. Empty by default.
void set_removal_listing_observer(std::function<void(const std::wstring& folder)> observer);

}  // namespace tamrik
