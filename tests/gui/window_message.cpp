// Sends one message to the wizard's window as the system would and prints
// what the window answered: what the GUI tests use for the session-end
// messages, which no input tool can send. With --chars it posts the
// characters of TEXT as a keyboard layout or an input method delivers them
// (WM_CHAR, one per UTF-16 unit, so a character beyond the basic plane comes
// as its surrogate pair): X input tools cannot type most scripts into Wine.
//   window_message.exe MESSAGE WPARAM LPARAM   (decimal numbers)
//   window_message.exe --chars TEXT
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"--chars") == 0) {
        const HWND window = FindWindowW(L"tamrik-installer-wizard", nullptr);
        if (window == nullptr) return 2;
        for (const wchar_t* unit = argv[2]; *unit != 0; ++unit) {
            PostMessageW(window, WM_CHAR, static_cast<WPARAM>(*unit), 1);
            Sleep(30);  // a typist's pace: the window takes them frame by frame
        }
        return 0;
    }
    if (argc != 4) {
        std::fputs("usage: window_message MESSAGE WPARAM LPARAM\n", stderr);
        return 1;
    }
    const HWND window = FindWindowW(L"tamrik-installer-wizard", nullptr);
    if (window == nullptr) {
        std::fputs("no wizard window\n", stderr);
        return 2;
    }
    const UINT message = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
    const WPARAM wparam = static_cast<WPARAM>(std::wcstoull(argv[2], nullptr, 10));
    const LPARAM lparam = static_cast<LPARAM>(std::wcstoll(argv[3], nullptr, 10));
    const LRESULT result = SendMessageW(window, message, wparam, lparam);
    std::printf("%lld\n", static_cast<long long>(result));
    return 0;
}
