// Process entry of uninstall.exe, called by Windows and by its Start-menu
// shortcut with "--uninstall", "--uninstall --silent" or nothing.
#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/text.h"
#include "self_removal.h"
#include "system/elevation.h"
#include "system/process_arguments.h"
#include "system/std_output.h"
#include "uninstall_args.h"
#include "uninstaller.h"

namespace {

int bad_arguments(const std::string& message) {
    tamrik::write_stderr("error: " + message + "\n" + std::string(velmora::USAGE_TEXT) + "\n");
    return velmora::EXIT_BAD_ARGUMENTS;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The uninstaller also runs as a copy in the temporary folder: never load
    // a DLL from beside the executable or the current folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");

    auto args = tamrik::process_arguments();
    if (!args) return bad_arguments("аргументы командной строки не являются корректным Юникодом");
    const bool elevated_copy = tamrik::take_elevated_copy_marker(*args);
    const auto command = velmora::parse_uninstall_args(*args);
    if (!command) return bad_arguments(command.error());
    if (const auto* finish = std::get_if<velmora::FinishRemovalRequest>(&*command)) {
        if (elevated_copy) return bad_arguments("неверные аргументы");
        return velmora::finish_removal(*finish);
    }
    auto request = std::get<velmora::UninstallRequest>(*command);
    request.elevated_copy = elevated_copy;
    return velmora::run_uninstall(request, *args);
}
