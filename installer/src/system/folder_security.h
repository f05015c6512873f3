#pragma once
// Access lists of folders: the current account, a folder's owner and list
// read by handle, and a protected list set by handle or given to a folder as
// it is created. Over SDDL text (engine/folder_access.h builds it).
#include <functional>
#include <optional>
#include <string>

#include "common/install_types.h"
#include "engine/folder_access.h"

namespace tamrik {

// The SID of the account this process runs as.
std::optional<std::string> current_user_sid();

// The folder's owner and list, read through an open handle with READ_CONTROL.
Result<FolderAccessList, OsError> read_access_list(void* folder_handle);

// Replaces the folder's list with the protected one given (SDDL), through an
// open handle with WRITE_DAC.
Result<void, OsError> apply_access_list(void* folder_handle, const std::string& sddl);

// Creates one folder with the list given (SDDL); false with the system's
// error in GetLastError, as CreateDirectoryW.
bool create_folder_with_list(const std::wstring& path, const std::string& sddl);

// Test seams: the account the checks take as the current one (empty: the
// real one), and an observer of every folder the run creates with a list.
void set_current_user_sid_for_tests(std::string sid);
void set_folder_list_observer(std::function<void(const std::string& path, const std::string& sddl)> observer);
void notify_folder_list(const std::string& path, const std::string& sddl);

}  // namespace tamrik
