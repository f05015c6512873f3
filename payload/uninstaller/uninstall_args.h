#pragma once
// The uninstaller's command line: what Windows and the Start-menu shortcut
// pass, and the hand-over to the temporary copy that deletes the uninstaller
// itself once it has ended.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

struct UninstallRequest {
    bool silent = false;  // no question, no message boxes
    // Started by relaunch_elevated: asks for administrator rights no more.
    bool elevated_copy = false;
};

// The temporary copy's work: wait for the uninstaller process (an inherited
// handle), then delete its executable through an inherited handle of that
// very file (a new file written to the same path since stays), and the
// install folder if that is empty.
struct FinishRemovalRequest {
    std::uintptr_t process_handle = 0;
    std::uintptr_t file_handle = 0;
    std::string exe_path;
};

using UninstallCommand = std::variant<UninstallRequest, FinishRemovalRequest>;

inline constexpr std::string_view UNINSTALL_FLAG = "--uninstall";
inline constexpr std::string_view SILENT_FLAG = "--silent";
inline constexpr std::string_view FINISH_REMOVAL_FLAG = "--finish-removal";

inline constexpr std::string_view USAGE_TEXT = "использование: uninstall.exe [--uninstall [--silent]]";

// Accepts nothing, "--uninstall" and "--uninstall --silent"; anything else is
// an error whose text names the arguments.
std::expected<UninstallCommand, std::string> parse_uninstall_args(const std::vector<std::string>& args);

// The arguments that start the temporary copy.
std::vector<std::string> finish_removal_args(std::uintptr_t process_handle, std::uintptr_t file_handle,
                                             const std::string& exe_path);

}  // namespace velmora
