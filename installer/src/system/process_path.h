#pragma once
// The full path of this process's executable.
#include <optional>
#include <string>

namespace tamrik {

// As UTF-16 for system calls; nothing when the system cannot tell it.
std::optional<std::wstring> own_exe_path_wide();
std::optional<std::string> own_exe_path();

}  // namespace tamrik
