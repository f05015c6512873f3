// The launcher carried in the payload: a small window that shows the product
// name, its version and the folder it runs from, so a person sees that the
// shortcut or the launch at the end of setup started the right program.
#include <windows.h>

#include <initializer_list>
#include <string>

#include "common/product.h"
#include "common/text.h"
#include "system/process_path.h"

namespace {

// Layout in pixels at 96 DPI, scaled to the system's DPI.
struct Layout {
    // At 96 DPI the labels start at y = 20, 66 and 90, and the client area is 520 by 134.
    int margin = 20;
    int line_height = 24;
    int title_height = 36;
    int client_width = 520;

    static Layout for_system_dpi() {
        // Without a screen context the DPI counts as 96, which leaves the sizes unchanged. At 144
        // DPI the margin of 20 becomes 30 and the width of 520 becomes 780.
        HDC screen = GetDC(nullptr);
        const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen != nullptr) ReleaseDC(nullptr, screen);
        Layout layout;
        // A pixel field added to Layout must be listed here too, or it stays unscaled.
        for (int* value : {&layout.margin, &layout.line_height, &layout.title_height, &layout.client_width})
            *value = MulDiv(*value, dpi, 96);
        return layout;
    }
};

std::wstring own_folder() {
    // If the executable's path is unknown the result is empty, and the window shows the folder
    // label without a path.
    const auto exe = tamrik::own_exe_path_wide();
    return exe ? tamrik::parent_path(*exe) : std::wstring();
}

// The system's message font, and a larger one for the product name.
struct Fonts {
    HFONT body = nullptr;
    HFONT title = nullptr;
    Fonts() {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        // The call needs cbSize filled in beforehand. On failure both fonts stay null and
        // add_label leaves the labels with their default font.
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
        body = CreateFontIndirectW(&metrics.lfMessageFont);
        LOGFONTW large = metrics.lfMessageFont;
        // A negative lfHeight gives the character height; doubling keeps the sign, so -12 becomes
        // -24.
        large.lfHeight = large.lfHeight * 2;
        large.lfWeight = FW_BOLD;
        title = CreateFontIndirectW(&large);
    }
    // A copy would delete the same two fonts a second time.
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts() {
        if (body != nullptr) DeleteObject(body);
        if (title != nullptr) DeleteObject(title);
    }
};

HWND add_label(HWND parent, const Layout& layout, const std::wstring& text, int y, int height, HFONT font) {
    // SS_NOPREFIX shows an "&" as it is, and SS_PATHELLIPSIS shortens a long folder in the middle
    // so its last part stays readable. The width leaves a margin on both sides: 520 - 2 * 20 = 480
    // at 96 DPI.
    HWND label = CreateWindowW(L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS,
                               layout.margin, y, layout.client_width - 2 * layout.margin, height, parent, nullptr,
                               nullptr, nullptr);
    if (label != nullptr && font != nullptr) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return label;
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
            // Labels on the window's own background.
            SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
            // The system owns this brush, so it can be returned for each message and must not be
            // deleted.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        // Puts WM_QUIT in the queue, which makes GetMessageW return 0 and ends the loop in
        // wWinMain.
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // These two calls affect only DLLs loaded later, so they come before all other work.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");

    const std::wstring product = tamrik::to_wide(tamrik::PRODUCT_NAME);
    const std::wstring version = L"Версия " + tamrik::to_wide(tamrik::PRODUCT_VERSION);
    const std::wstring folder = L"Папка: " + own_folder();

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    window_class.lpszClassName = L"VelmoraLauncherWindow";
    if (RegisterClassExW(&window_class) == 0) return 1;

    const Layout layout = Layout::for_system_dpi();
    // Margins, title, two lines and the half margin below the title; a further label needs its
    // height added here.
    const int client_height = 2 * layout.margin + layout.title_height + 2 * layout.line_height + layout.margin / 2;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, layout.client_width, client_height};
    // Grows the client size by the caption and borders. Left and top become negative, so the
    // window's size is taken from the differences.
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowW(window_class.lpszClassName, product.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                nullptr);
    if (window == nullptr) return 1;

    // The labels use these fonts without owning them, so this object must live until the message
    // loop has ended.
    const Fonts fonts;
    int y = layout.margin;
    add_label(window, layout, product, y, layout.title_height, fonts.title);
    y += layout.title_height + layout.margin / 2;
    add_label(window, layout, version, y, layout.line_height, fonts.body);
    y += layout.line_height;
    add_label(window, layout, folder, y, layout.line_height, fonts.body);

    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    // GetMessageW returns -1 on an error, so the test is for more than 0 and not just for
    // non-zero.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
