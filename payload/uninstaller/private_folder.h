#pragma once
// A folder that only SYSTEM and the Administrators group can write, for the
// copy of an elevated uninstaller: a program started with administrator
// rights must never come from a place that a process without them can change.
#include <expected>
#include <string>

#include "system/handle.h"

namespace velmora {

// The access list of such a folder in the system's text form: protected (no
// inherited entries), full control for SYSTEM and Administrators, passed on
// to everything created inside.
inline constexpr wchar_t PRIVATE_FOLDER_SDDL[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

struct PrivateFolder {
    std::wstring path;
    // Held open without delete sharing: while it is open nobody can rename
    // the folder and put another in its place.
    tamrik::Handle pin;
};

// Creates a new folder with that access list below `parent` (a fresh name
// each time; an existing folder of that name is never taken over).
std::expected<PrivateFolder, std::string> create_private_folder(const std::wstring& parent);

// The system's temporary folder (below the Windows folder), where the
// elevated uninstaller's private folder goes.
std::wstring system_temp_folder();

}  // namespace velmora
