/*
 * Splits the process's command line and converts what follows the program name to UTF-8. A failed
 * split gives an empty list, while invalid UTF-16 gives no value.
 */
#include "system/process_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "common/text.h"

namespace tamrik {

std::optional<std::vector<std::string>> process_arguments() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (argv == nullptr) return args;
    bool valid = true;
    for (int i = 1; i < count; ++i) {
        if (!is_valid_utf16(argv[i])) valid = false;
        args.push_back(to_utf8(argv[i]));
    }
    LocalFree(argv);
    // Decided after the loop, so that argv is freed on this way out as well.
    if (!valid) return std::nullopt;
    return args;
}

}  // namespace tamrik
