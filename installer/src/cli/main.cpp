// Process entry of tamrik-installer.exe: harden the DLL search, install logging,
// read the command line, run.
#include <windows.h>

#include "cli/app.h"
#include "common/exit_codes.h"
#include "console/command_output.h"
#include "system/logging.h"
#include "system/process_arguments.h"
#include "wizard/wizard_entry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // A setup program often runs from a Downloads folder: never load a DLL from
    // beside the executable or the current folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");

    tamrik::setup_logging();

    const auto args = tamrik::process_arguments();
    if (!args) {
        // A lossy conversion could change the install folder; refuse instead.
        tamrik::show_command_error("error: аргументы командной строки не являются корректным Юникодом\n");
        return tamrik::EXIT_BAD_ARGUMENTS;
    }
    return tamrik::run_app(*args, tamrik::AppHooks{.run_wizard = tamrik::run_wizard});
}
