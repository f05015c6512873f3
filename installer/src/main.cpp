// Process entry of tamrik-installer.exe: harden the DLL search, install logging,
// read the command line, run.
#include <windows.h>

#include <shellapi.h>

#include <optional>

#include <string>
#include <vector>

#include "app.h"
#include "logging.h"
#include "std_output.h"
#include "text.h"
#include "wizard/wizard_entry.h"

namespace {

// The arguments after the program name; no value when one is not valid Unicode.
std::optional<std::vector<std::string>> command_line_arguments() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (argv == nullptr) return args;
    bool valid = true;
    for (int i = 1; i < count; ++i) {
        if (!tamrik::is_valid_utf16(argv[i])) valid = false;
        args.push_back(tamrik::to_utf8(argv[i]));
    }
    LocalFree(argv);
    if (!valid) return std::nullopt;
    return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // A setup program often runs from a Downloads folder: never load a DLL from
    // beside the executable or the current folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");

    tamrik::setup_logging();

    const auto args = command_line_arguments();
    if (!args) {
        // A lossy conversion could change the install folder; refuse instead.
        tamrik::write_stderr("error: аргументы командной строки не являются корректным Юникодом\n");
        return 1;
    }
    return tamrik::run_app(*args, tamrik::AppHooks{.run_wizard = tamrik::run_wizard});
}
