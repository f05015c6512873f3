// The uninstaller carried in the payload. Accepts the command lines Windows
// and the Start-menu shortcut use.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    int code = 0;
    for (int i = 1; i < count; ++i) {
        const std::wstring arg = argv[i];
        if (arg != L"--uninstall" && arg != L"--silent") code = 1;
    }
    LocalFree(argv);
    return code;
}
