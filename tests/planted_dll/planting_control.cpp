// The control for the planting tests: loads each DLL named on its command
// line by its bare name with the default search order, which looks beside
// the program first. Under the tests' DLL overrides every planted DLL must
// leave its marker here; otherwise the tests could not see a planted load.
//
// With "--open-desktop" it only makes Wine start its desktop process. Wine
// hands that long-lived process the standard error of whichever program
// needs the desktop first; started from here without standard handles, it
// holds no test's pipe open.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"--open-desktop") == 0)
        return GetDesktopWindow() != nullptr ? 0 : 1;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        // Unloaded at once: a stand-in has none of the real DLL's functions.
        HMODULE module = LoadLibraryW(argv[i]);
        if (module == nullptr) ++failed;
        else FreeLibrary(module);
    }
    return failed;
}
