// The OpenGL floor: opens a window, creates an OpenGL context the way the
// wizard does, presents one cleared frame and writes "first frame presented"
// to standard output, then ends without tearing anything down (Wine's X driver
// may wait seconds for a window manager that is not there when a shown window
// is destroyed). The time to that line is what the platform (Wine, its X
// driver, the OpenGL implementation) costs before a wizard could show anything.
// With --stay the window stays until the process is ended, so the X server's
// view of it can be timed.
#include <windows.h>
#include <GL/gl.h>

namespace {

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"gl_floor";
    if (!RegisterClassExW(&window_class)) return 1;
    HWND window = CreateWindowExW(0, L"gl_floor", L"gl_floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 720, 540, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(dc, &format);
    if (chosen == 0 || !SetPixelFormat(dc, chosen, &format)) return 2;
    HGLRC context = wglCreateContext(dc);
    if (!context || !wglMakeCurrent(dc, context)) return 3;
    ShowWindow(window, SW_SHOWNORMAL);
    glClearColor(0.05f, 0.06f, 0.07f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    glFinish();
    static const char line[] = "first frame presented\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
    if (lstrcmpW(command_line, L"--stay") == 0) {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }
    ExitProcess(0);
}
