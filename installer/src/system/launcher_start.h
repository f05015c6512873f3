#pragma once
// Starting the installed launcher when the wizard finishes. The launcher runs
// on its own: nothing waits for it and nothing reports its failure.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tamrik {

// The launcher's file inside an installed folder.
std::string installed_launcher_path(std::string_view installed_dir);

struct LauncherStarted {
    std::uint32_t process_id = 0;
};
struct LauncherMissing {};
struct LauncherStartFailed {
    std::uint32_t code = 0;
};
using LauncherStart = std::variant<LauncherStarted, LauncherMissing, LauncherStartFailed>;

// Starts "VelmoraLauncher.exe" of the folder without arguments, with the folder
// as its working directory and this process's environment; the process and
// thread handles are released at once. Says what happened, for tests.
LauncherStart start_installed_launcher(const std::string& installed_dir);

// The wizard's form: every outcome is silent.
void launch_installed_launcher(const std::string& installed_dir);

}  // namespace tamrik
