/*
 * Opens the wizard's window, feeds it messages and draws its frames with OpenGL. Messages reach
 * State::handle, which records input and raises frames_pending; the loop in run draws while that
 * count is above zero and otherwise sleeps until a message or the repaint time. Each frame passes
 * the recorded input to update, shows the picture and only then carries out the window commands
 * that came back. Everything happens on one thread and shares one State, whose address the window
 * itself holds. Teardown undoes the setup in an order that keeps the OpenGL context alive until
 * the toolkit has let go of it.
 */
#include "wizard/window_host.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_opengl3_loader.h>
#include <imgui_impl_win32.h>
#include <spdlog/spdlog.h>

#include "assets.h"
#include "logging.h"
#include "system/win_error.h"
#include "wizard/accessible_window.h"
#include "wizard/app_creation.h"
#include "wizard/frame.h"
#include "wizard/gl_context.h"
#include "wizard/images.h"
#include "wizard/keyboard_nav.h"
#include "wizard/ui.h"
#include "wizard/window_icon.h"
#include "wizard/window_system.h"

#ifndef GL_RENDERER
// The toolkit's OpenGL loader carries only a reduced set of constants, so this one is supplied
// when it is absent.
#define GL_RENDERER 0x1F01
#endif

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);

namespace tamrik {

namespace {

using Clock = std::chrono::steady_clock;

// The same name must be used to register the class, create the window and unregister the class.
constexpr wchar_t WINDOW_CLASS[] = L"tamrik-installer-wizard";
constexpr wchar_t WINDOW_TITLE[] = L"Вельмора - Установщик";
// Input is drawn over a few frames: the frame that sees it, the one that shows
// what it changed, and one for hover states that follow a page change.
constexpr int FRAMES_PER_EVENT = 3;

// Without the native frame the window is a bare popup and the wizard draws its own title bar. The
// result is kept in State::style, because later size calculations must use the style the window
// was created with.
DWORD window_style(bool native_frame) {
    // Fixed size: no sizing border and no maximize box in either mode.
    const DWORD common = WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return native_frame ? (WS_OVERLAPPED | WS_CAPTION | common) : (WS_POPUP | common);
}

// Messages after which the window may look different.
bool changes_picture(UINT message) {
    // WM_PAINT belongs here because its handler draws nothing itself; an uncovered window is
    // refreshed by the frames counted for it. Messages outside the list, such as timers, leave an
    // idle window asleep.
    switch (message) {
        case WM_MOUSEMOVE: case WM_MOUSELEAVE: case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL:
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR:
        case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ACTIVATE: case WM_SIZE: case WM_SHOWWINDOW:
        case WM_PAINT: case WM_CLOSE: case WM_DPICHANGED: case WM_DISPLAYCHANGE:
        case WM_CAPTURECHANGED: case WM_EXITSIZEMOVE:
            return true;
        default:
            return false;
    }
}

// A button or key going down or up. The toolkit reads button and key states
// once per frame, so a press and its release must not reach it in one frame.
bool is_input_transition(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
            return true;
        default:
            return false;
    }
}

struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

// Builds an icon from RGBA pixels, or gives null when a bitmap cannot be made. CreateIconIndirect
// copies both bitmaps, so they can be freed on return.
IconHandle icon_from_pixels(const ui::RgbaImage& image) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
    header.bV5Height = -image.height;  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    // The masks put blue in the lowest byte, so in memory a pixel reads B, G, R, A.
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    GdiObject color(CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &bits, nullptr, 0));
    ReleaseDC(nullptr, screen);
    if (!color || bits == nullptr) return nullptr;
    auto* target = static_cast<unsigned char*>(bits);
    // Swaps red and blue: RGBA 10 20 30 FF is written as 30 20 10 FF. Rows of 32-bit pixels have
    // no padding, so one index runs through the whole image. The pixel vector must not hold more
    // than width * height * 4 bytes, the size of the target.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        target[i + 0] = image.rgba[i + 2];
        target[i + 1] = image.rgba[i + 1];
        target[i + 2] = image.rgba[i + 0];
        target[i + 3] = image.rgba[i + 3];
    }
    // An icon needs a mask bitmap even when its colours carry alpha.
    GdiObject mask(CreateBitmap(image.width, image.height, 1, 1, nullptr));
    if (!mask) return nullptr;
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = static_cast<HBITMAP>(mask.get());
    info.hbmColor = static_cast<HBITMAP>(color.get());
    return IconHandle(CreateIconIndirect(&info));
}

std::string window_failure(const char* what) {
    // The error code is read before anything else, as later calls could overwrite it. The text
    // then reads like "window: cannot create the window: " followed by the system's message.
    const std::uint32_t code = last_error();
    std::string text = std::string("window: ") + what;
    if (code != 0) text += ": " + system_message(code);
    return text;
}

}  // namespace

// Everything behind the window. The window keeps a raw pointer to this object, so it must stay at
// one address until the window is destroyed. The boolean flags record which setup steps succeeded,
// and teardown undoes just those, which also covers an open that stopped halfway.
struct WindowHost::State {
    HWND window = nullptr;
    HDC dc = nullptr;
    IconHandle icon;
    GdiObject background;
    bool class_registered = false;
    std::unique_ptr<GlContext> gl;
    std::unique_ptr<AccessibleWindow> accessible;  // screen readers' view of the frames
    bool imgui_created = false;
    bool win32_backend = false;
    bool gl_backend = false;

    WizardApp app;
    WizardActions actions;
    // Kept for outer_size_for_inner, which needs it whenever an inner size is turned into an outer
    // one.
    DWORD style = 0;
    unsigned dpi = 96;
    // Scales the fonts on top of the DPI; window sizes and positions use the DPI alone.
    float zoom = 1.0f;
    bool fonts_dirty = true;
    // Frames still to draw. It starts above zero so that the first picture appears without waiting
    // for input.
    int frames_pending = FRAMES_PER_EVENT;
    bool quit = false;

    // Set by handle and taken by frame_input, which resets it, so one request is seen by one
    // frame.
    bool close_requested = false;
    bool escape_pressed = false;
    std::deque<int> focus_moves;
    // When the next timed frame is due; empty means no timer, and the loop may sleep without
    // limit.
    std::optional<Clock::time_point> repaint_at;

    float dpi_scale() const { return static_cast<float>(dpi) / 96.0f; }

    // Points to physical pixels, rounded to the nearest: at 144 DPI the scale is 1.5, so 101
    // points become 152 pixels.
    SIZE pixels(SizePt points) const {
        return SIZE{std::lround(points.width * dpi_scale()), std::lround(points.height * dpi_scale())};
    }

    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    bool rebuild_fonts();
    FrameInput frame_input();
    void draw_frame();
    void carry_out(const FrameResult& result, bool close_requested);
    void teardown();
};

LRESULT CALLBACK WindowHost::State::window_proc(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
    // The State pointer given to CreateWindowExW arrives with this message and is stored in the
    // window for later ones. The handle is stored too, because more messages come in before
    // CreateWindowExW returns and handle works with the member.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<State*>(create->lpCreateParams)->window = window;
    }
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE have no State yet and get the system's default
    // handling.
    if (state == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return state->handle(message, wparam, lparam);
}

// Offers a message to the accessible view, then to the wizard's own keys, then to the toolkit, and
// last to the window rules below. The first taker ends the journey.
LRESULT WindowHost::State::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Counted before the early returns below, so a message that someone else answers still leads
    // to a redraw. The maximum keeps a burst of messages from piling up frames.
    if (changes_picture(message)) frames_pending = std::max(frames_pending, FRAMES_PER_EVENT);
    // Null until the end of open, so messages during setup skip it. An empty answer means the
    // message goes on.
    if (accessible) {
        if (const auto answer = accessible->handle(message, wparam, lparam)) return *answer;
    }

    // Tab is the wizard's own (keyboard_nav.h); the toolkit never sees it.
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && wparam == VK_TAB) {
        // Moves are queued rather than applied, since the focus can only change inside a frame.
        if (message == WM_KEYDOWN) focus_moves.push_back(GetKeyState(VK_SHIFT) < 0 ? -1 : +1);
        return 0;
    }
    if (message == WM_CHAR && wparam == L'\t') return 0;
    // Escape is noted but not consumed; the toolkit sees it as well.
    if (message == WM_KEYDOWN && wparam == VK_ESCAPE && (lparam & (1 << 30)) == 0) {
        escape_pressed = true;
    }
    // Creating the window already sends messages, before the toolkit's context and backend exist,
    // so both flags are checked.
    if (imgui_created && win32_backend &&
        ImGui_ImplWin32_WndProcHandler(window, message, wparam, lparam)) {
        return 1;
    }

    switch (message) {
        case WM_CLOSE:
            // The frame decides (the close rules); the window stays until then.
            close_requested = true;
            return 0;
        // Setting the flag is enough to end the loop in run; no quit message is posted.
        case WM_DESTROY:
            quit = true;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // This pair marks the window as painted. Without it Windows would keep sending
            // WM_PAINT and the loop would never rest.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            // The system expects outer sizes here, so the frame is added to the minimum inner
            // size.
            const SIZE outer = outer_size_for_inner(pixels(WIZARD_MIN_INNER_SIZE), style, 0, dpi);
            info->ptMinTrackSize = POINT{outer.cx, outer.cy};
            return 0;
        }
        case WM_DPICHANGED: {
            // Both halves of wparam hold the same DPI. It is stored before the window is resized,
            // because SetWindowPos sends messages at once and their handlers calculate with it.
            dpi = HIWORD(wparam);
            fonts_dirty = true;
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            // Windows suggests a rectangle that suits the new DPI; using it keeps the window in
            // place under the pointer while it is dragged between monitors.
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            logger_for("window")->debug("monitor DPI changed to {}", dpi);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Builds the font atlas for the current DPI and zoom: 144 DPI with zoom 0.8 gives 1.2 pixels per
// point. It must run outside a toolkit frame, because the atlas is locked between NewFrame and
// Render. The dirty flag is cleared only on success.
bool WindowHost::State::rebuild_fonts() {
    const float scale = dpi_scale() * zoom;
    ImGuiIO& io = ImGui::GetIO();
    if (gl_backend) ImGui_ImplOpenGL3_DestroyFontsTexture();
    if (!ui::build_fonts(*io.Fonts, scale)) return false;
    if (gl_backend) ImGui_ImplOpenGL3_CreateFontsTexture();
    fonts_dirty = false;
    logger_for("gl")->debug("font atlas built for {:.3f} pixels per point ({}x{})", scale,
                            io.Fonts->TexWidth, io.Fonts->TexHeight);
    return true;
}

// Collects what the wizard needs to know for one frame, in points, with positions counted from the
// top left of the window's monitor. If the monitor cannot be queried, its size and the outer
// rectangle keep their default values.
FrameInput WindowHost::State::frame_input() {
    FrameInput input;
    // Reading and clearing in one step hands each request to a single frame.
    input.close_requested = std::exchange(close_requested, false);
    input.escape_pressed = std::exchange(escape_pressed, false);
    input.maximized = IsZoomed(window) != FALSE;
    // This window has no fullscreen state: nothing in it or in the system
    // puts a fixed-size window there.
    input.fullscreen = false;

    const float scale = dpi_scale();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& m = monitor.rcMonitor;
        input.monitor = SizePt{(m.right - m.left) / scale, (m.bottom - m.top) / scale};
        RECT outer;
        if (GetWindowRect(window, &outer)) {
            // With a monitor starting at pixel 1920 and a window at 2070, 144 DPI gives (2070 -
            // 1920) / 1.5 = 100 points.
            input.outer = OuterRect{PointPt{(outer.left - m.left) / scale, (outer.top - m.top) / scale},
                                    SizePt{(outer.right - outer.left) / scale,
                                           (outer.bottom - outer.top) / scale}};
        }
    }
    RECT client{};
    GetClientRect(window, &client);
    input.inner = SizePt{(client.right - client.left) / scale, (client.bottom - client.top) / scale};
    return input;
}

void WindowHost::State::draw_frame() {
    logger_for("window")->trace("frame");
    // The atlas may only change before NewFrame, which is why DPI and zoom changes just set a flag
    // and wait for this point.
    if (fonts_dirty && !rebuild_fonts()) {
        logger_for("gl")->error("the font atlas could not be rebuilt");
        fonts_dirty = false;  // keep the previous atlas
    }
    // Both backends go before the toolkit's own NewFrame, since they supply the window size, the
    // time and the input it reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplWin32_NewFrame();
    ImGui::NewFrame();
    // One focus move per frame, so that each starts from the result of the one before. Raising the
    // count keeps frames coming until the queue is empty.
    if (!focus_moves.empty()) {
        request_focus_move(focus_moves.front());
        focus_moves.pop_front();
        frames_pending = std::max(frames_pending, FRAMES_PER_EVENT);
    }

    const FrameInput input = frame_input();
    // Builds the wizard's controls, so it has to stand between NewFrame and Render. The window
    // commands it gives back wait until the picture is shown.
    const FrameResult result = update(app, input, actions);
    if (accessible) accessible->frame_drawn();

    ImGui::Render();
    RECT client{};
    GetClientRect(window, &client);
    // The viewport is in physical pixels and is read anew each frame, so a resize needs no
    // handling of its own.
    glViewport(0, 0, client.right - client.left, client.bottom - client.top);
    glClearColor(COLOR_WINDOW.r / 255.0f, COLOR_WINDOW.g / 255.0f, COLOR_WINDOW.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    gl->swap_buffers();

    // Runs after the frame is finished, because these commands send window messages straight back
    // into handle and a drag blocks until it ends. The close request is passed along, as
    // frame_input has already cleared the member.
    carry_out(result, input.close_requested);
}

void WindowHost::State::carry_out(const FrameResult& result, bool close_request) {
    const WindowCommands& commands = result.commands;
    // Rebuilding fonts is costly, so tiny differences are ignored: going from 0.8 to 0.80005
    // changes nothing.
    if (result.zoom && std::fabs(*result.zoom - zoom) > 1e-4f) {
        zoom = *result.zoom;
        fonts_dirty = true;
        frames_pending = std::max(frames_pending, FRAMES_PER_EVENT);
    }
    if (result.zoom) {
        logger_for("window")->debug("fitted to the monitor with zoom {:.3f}", zoom);
    }
    if (commands.outer_position) {
        logger_for("window")->debug("centred at {:.0f},{:.0f} points", commands.outer_position->x,
                                    commands.outer_position->y);
    }
    // Restoring comes first, since it brings back the old size and position and would undo the
    // ones set below.
    if (commands.leave_maximized) ShowWindow(window, SW_RESTORE);
    if (commands.inner_size) {
        // The command gives the inner size in points; the system wants outer pixels.
        const SIZE outer = outer_size_for_inner(pixels(*commands.inner_size), style, 0, dpi);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (commands.outer_position) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            // Reverses the conversion in frame_input: 100 points at 144 DPI on a monitor starting
            // at pixel 1920 gives 1920 + 150 = 2070.
            SetWindowPos(window, nullptr,
                         monitor.rcMonitor.left + std::lround(commands.outer_position->x * dpi_scale()),
                         monitor.rcMonitor.top + std::lround(commands.outer_position->y * dpi_scale()),
                         0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (commands.minimize) ShowWindow(window, SW_MINIMIZE);
    if (commands.repaint_after_ms) {
        const auto at = Clock::now() + std::chrono::milliseconds(*commands.repaint_after_ms);
        // The earliest request wins: with 500 ms still to go, a new request for 100 ms moves the
        // timer forward, but not the other way round.
        if (!repaint_at || at < *repaint_at) repaint_at = at;
    }
    if (commands.start_drag) {
        // The system moves the window until the button is released; that
        // release never reaches the toolkit, so it is given here.
        ReleaseCapture();
        // A press reported on the caption starts the system's own move loop, and this call returns
        // only when that loop is over.
        SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        ImGui::GetIO().MouseDown[0] = false;
        frames_pending = std::max(frames_pending, FRAMES_PER_EVENT);
    }
    // Only a close request that this frame has seen can end the loop, and only if the wizard does
    // not cancel it.
    if (close_request) {
        if (commands.cancel_close) {
            logger_for("window")->debug("close request refused");
        } else {
            quit = true;
        }
    }
    // The wizard's own close goes through the close rules like any other.
    if (commands.close) PostMessageW(window, WM_CLOSE, 0, 0);
}

// Undoes open in reverse dependency order. Each step checks its own flag or handle, so it works
// after a partial setup and does nothing when repeated.
void WindowHost::State::teardown() {
    if (gl_backend) {
        // Images and the renderer delete OpenGL objects, which needs the context that is released
        // further down.
        ui::release_images();
        ImGui_ImplOpenGL3_Shutdown();
        gl_backend = false;
    }
    if (win32_backend) {
        ImGui_ImplWin32_Shutdown();
        win32_backend = false;
    }
    if (imgui_created) {
        ImGui::DestroyContext();
        imgui_created = false;
    }
    // The context goes before the window, because it was made for the window's device context.
    gl.reset();
    if (window != nullptr) {
        HWND closing = std::exchange(window, nullptr);
        DestroyWindow(closing);
    }
    // Destroying the window still sends messages through handle, which asks this object first, so
    // it is released afterwards.
    accessible.reset();
    if (class_registered) {
        // Windows refuses to unregister a class while a window of it exists, so this follows
        // DestroyWindow.
        UnregisterClassW(WINDOW_CLASS, GetModuleHandleW(nullptr));
        class_registered = false;
    }
}

Result<std::unique_ptr<WindowHost>, std::string> WindowHost::open(bool is_windows_11,
                                                                 WizardActions actions) {
    // From here on the host owns whatever gets set up. An early return destroys it, and its
    // destructor runs teardown on the parts that exist.
    std::unique_ptr<WindowHost> host(new WindowHost());
    host->state_ = std::make_unique<State>();
    State& s = *host->state_;
    s.actions = std::move(actions);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const bool native_frame = !is_windows_11;

    if (auto pixels = window_icon_pixels(window_icon_ico(), favicon_png())) {
        s.icon = icon_from_pixels(*pixels);
    }
    // A missing icon is only logged; the window opens without it.
    if (!s.icon) logger_for("window")->warn("the window icon could not be decoded");
    // The same colour as the frame's clear colour, so the window does not flash another colour
    // before the first frame.
    s.background.reset(CreateSolidBrush(RGB(COLOR_WINDOW.r, COLOR_WINDOW.g, COLOR_WINDOW.b)));

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC;  // the GL context keeps one device context
    window_class.lpfnWndProc = &State::window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = s.icon.get();
    window_class.hIconSm = s.icon.get();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(s.background.get());
    window_class.lpszClassName = WINDOW_CLASS;
    if (RegisterClassExW(&window_class) == 0) {
        return std::unexpected(window_failure("cannot register the window class"));
    }
    s.class_registered = true;

    s.style = window_style(native_frame);
    // The window's monitor is not known yet, so the first size is based on the system DPI.
    s.dpi = system_dpi();
    const SIZE outer = outer_size_for_inner(s.pixels(WIZARD_INNER_SIZE), s.style, 0, s.dpi);
    CreateWindowExW(0, WINDOW_CLASS, WINDOW_TITLE, s.style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
                    outer.cy, nullptr, nullptr, instance, &s);
    // window_proc filled in the handle during creation, so the member is tested and the return
    // value is not needed.
    if (s.window == nullptr) return std::unexpected(window_failure("cannot create the window"));

    // The monitor the window landed on decides its size in pixels.
    if (const unsigned dpi = window_dpi(s.window); dpi != s.dpi) {
        s.dpi = dpi;
        const SIZE sized = outer_size_for_inner(s.pixels(WIZARD_INNER_SIZE), s.style, 0, s.dpi);
        SetWindowPos(s.window, nullptr, 0, 0, sized.cx, sized.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // With CS_OWNDC this device context belongs to the window for its whole life, so it needs no
    // ReleaseDC.
    s.dc = GetDC(s.window);
    auto gl = GlContext::create(s.dc);
    if (!gl) return std::unexpected("gl: " + gl.error());
    s.gl = std::move(*gl);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    s.imgui_created = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is written beside the program
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;  // a blinking caret would need frames while idle
    if (!ImGui_ImplWin32_Init(s.window)) return std::unexpected(std::string("window: the toolkit's window backend failed"));
    // Set only after the backend has started, so teardown does not shut down something that never
    // ran.
    s.win32_backend = true;
    configure_keyboard(io);  // Tab, Enter and the focus are keyboard_nav's
    // Loads the OpenGL functions, so it needs the context created above.
    if (!ImGui_ImplOpenGL3_Init()) {
        return std::unexpected(std::string("gl: the toolkit's OpenGL renderer failed to start"));
    }
    s.gl_backend = true;
    // glGetString may give null, hence the question marks in the log line.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logger_for("gl")->info("OpenGL {} on {}", version != nullptr ? version : "?",
                           renderer != nullptr ? renderer : "?");
    if (!s.rebuild_fonts()) return std::unexpected(std::string("gl: the embedded font cannot be read"));
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        return std::unexpected(std::string("gl: the toolkit's shaders failed to build"));
    }

    s.app = create_wizard_app(s.window, is_windows_11);
    // Created once the window and the app exist; from now on handle offers it each message first.
    s.accessible = std::make_unique<AccessibleWindow>(s.window);
    // Shown only after everything that can fail has succeeded, so a failed start leaves no
    // half-built window on the screen.
    ShowWindow(s.window, SW_SHOWNORMAL);
    // A program the user just started owns the foreground; asking for it
    // also gives the keyboard to the window where no window manager does.
    SetForegroundWindow(s.window);
    // Makes Windows send a pending WM_PAINT at once. The handler only marks the window as painted;
    // the first real frame comes from run.
    UpdateWindow(s.window);
    logger_for("window")->info("wizard window opened at {} DPI with the {}", s.dpi,
                               native_frame ? "system frame" : "wizard's own title bar");
    return host;
}

WindowHost::~WindowHost() {
    // Runs before the State's members are destroyed, so the icon and the background brush outlive
    // the window class that refers to them.
    if (state_) state_->teardown();
}

void WindowHost::run() {
    State& s = *state_;
    while (!s.quit) {
        // With frames still due the loop does not wait; it takes in messages and draws again.
        if (s.frames_pending <= 0) {
            // Sleep until a message arrives or the repaint timer is due.
            DWORD timeout = INFINITE;
            if (s.repaint_at) {
                // Rounded up, so that 0.4 ms left waits 1 ms instead of 0 and the loop does not
                // spin just before the deadline. A time already past becomes 0.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*s.repaint_at - Clock::now());
                timeout = static_cast<DWORD>(std::max<long long>(left.count(), 0));
            }
            // MWMO_INPUTAVAILABLE also wakes for messages that were already in the queue, such as
            // those left behind by the break below; without it they could wait for the next new
            // one.
            MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
        MSG message;
        while (!s.quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                s.quit = true;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            // Leaves the rest of the queue for later passes, so a frame is drawn between a press
            // and its release. Without this a fast click could go unseen.
            if (is_input_transition(message.message)) break;
        }
        if (s.quit) break;
        if (s.repaint_at && Clock::now() >= *s.repaint_at) {
            s.repaint_at.reset();
            // The timer asks for one frame only, and leaves a higher count as it is.
            s.frames_pending = std::max(s.frames_pending, 1);
        }
        if (s.frames_pending > 0) {
            // Lowered before drawing, so that what the frame itself asks for counts in full: from
            // 1 it drops to 0, and a focus move inside the frame lifts it back to 3.
            --s.frames_pending;
            s.draw_frame();
        }
    }
    logger_for("window")->info("wizard window closed");
}

}  // namespace tamrik
