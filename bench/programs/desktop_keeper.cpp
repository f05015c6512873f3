// Keeps the Wine desktop (explorer.exe /desktop) of the benchmark prefix alive
// while the benchmarks run, as the shell always runs on Windows. Without it,
// every process that creates a shortcut starts and ends a desktop process of
// its own, a cost Windows never has. Ended by the script that started it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    GetDesktopWindow();  // connects to the desktop, starting it if needed
    Sleep(INFINITE);
    return 0;
}
