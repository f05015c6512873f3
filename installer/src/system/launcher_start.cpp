#include "system/launcher_start.h"

#include <windows.h>

#include <vector>

#include "common/argument_quoting.h"
#include "common/product.h"
#include "common/text.h"
#include "system/handle.h"
#include "system/win_error.h"

namespace tamrik {

std::string installed_launcher_path(std::string_view installed_dir) {
    return join_path(installed_dir, LAUNCHER_EXE_NAME);
}

LauncherStart start_installed_launcher(const std::string& installed_dir) {
    const std::wstring program = to_wide(installed_launcher_path(installed_dir));
    WIN32_FILE_ATTRIBUTE_DATA metadata;
    if (!GetFileAttributesExW(program.c_str(), GetFileExInfoStandard, &metadata)) {
        return LauncherMissing{};
    }

    // The command line holds only the program itself, quoted, so that a folder
    // with spaces does not split into arguments.
    std::wstring command = to_wide(quote_arg(installed_launcher_path(installed_dir)));
    std::vector<wchar_t> command_buffer(command.begin(), command.end());
    command_buffer.push_back(L'\0');
    const std::wstring folder = to_wide(installed_dir);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), command_buffer.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, folder.c_str(), &startup, &info)) {
        return LauncherStartFailed{last_error()};
    }
    const Handle process(info.hProcess);
    const Handle thread(info.hThread);
    return LauncherStarted{info.dwProcessId};
}

void launch_installed_launcher(const std::string& installed_dir) {
    (void)start_installed_launcher(installed_dir);
}

}  // namespace tamrik
