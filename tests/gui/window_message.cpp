// Sends one message to the wizard's window as the system would and prints
// what the window answered: what the GUI tests use for the session-end
// messages, which no input tool can send.
//   window_message.exe MESSAGE WPARAM LPARAM   (decimal numbers)
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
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
