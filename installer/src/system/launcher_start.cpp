/*
 * Starts the installed launcher from its folder and tells a missing program from one that is there
 * but would not start. The wizard's form goes through the same path and drops the outcome.
 */
#include "system/launcher_start.h"

#include <windows.h>

#include "common/product.h"
#include "common/text.h"
#include "system/program_start.h"

namespace tamrik {

std::string installed_launcher_path(std::string_view installed_dir) {
    return join_path(installed_dir, LAUNCHER_EXE_NAME);
}

LauncherStart start_installed_launcher(const std::string& installed_dir) {
    const std::wstring program = to_wide(installed_launcher_path(installed_dir));
    WIN32_FILE_ATTRIBUTE_DATA metadata;
    // Asked before the start, so that an absent file is reported as missing rather than as a
    // failed start with a system code.
    if (!GetFileAttributesExW(program.c_str(), GetFileExInfoStandard, &metadata)) {
        return LauncherMissing{};
    }

    // The launcher runs on its own: its handle goes with `started`.
    const auto started = start_program(installed_launcher_path(installed_dir), {}, installed_dir);
    if (!started) return LauncherStartFailed{started.error()};
    return LauncherStarted{started->process_id()};
}

void launch_installed_launcher(const std::string& installed_dir) {
    (void)start_installed_launcher(installed_dir);
}

}  // namespace tamrik
