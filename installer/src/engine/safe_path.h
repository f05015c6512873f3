#pragma once
// Which archive entry names may be written below the target folder.
#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

// The entry name itself when it stays inside the target folder; nothing for a
// name with NUL, a drive or share prefix, a leading separator, a ".." that
// climbs above the folder, or a part that Windows opens as a device (NUL,
// CON, COM1.txt, ...). "/" and "\" both separate.
std::optional<std::string> safe_relative_path(std::string_view name);

// True for a path part that Windows opens as a device, not a file: NUL, CON,
// COM1.txt, "AUX " and the like, letters in any case.
bool is_device_name(std::string_view component);

// A name ending in "/" or "\" stands for a folder.
bool is_folder_entry_name(std::string_view name);

}  // namespace tamrik
