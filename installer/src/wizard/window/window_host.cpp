#include "wizard/window/window_host.h"

#include <windows.h>

#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

#include <imgui.h>
#include <imgui_impl_win32.h>
#include <spdlog/spdlog.h>

#include "embedded/assets.h"
#include "setup/install_locations.h"
#include "system/screen_presence.h"
#include "system/logging.h"
#include "common/product.h"
#include "system/win_error.h"
#include "common/text.h"
#include "wizard/controls/control_registry.h"
#include "wizard/flow/closing.h"
#include "wizard/flow/window_fit.h"
#include "wizard/fonts/font_atlas.h"
#include "wizard/frame.h"
#include "wizard/platform/free_space.h"
#include "wizard/render/gl_renderer.h"
#include "wizard/render/images.h"
#include "wizard/render/soft_frame.h"
#include "wizard/widgets/ui.h"
#include "wizard/window/accessible_window.h"
#include "wizard/window/app_creation.h"
#include "wizard/window/message_loop.h"
#include "wizard/window/session_end.h"
#include "wizard/window/window_dpi.h"
#include "wizard/window/window_gdi.h"
#include "wizard/window/window_icon.h"
#include "wizard/window/window_input.h"
#include "wizard/window/window_system.h"

// Declared by the backend's header only as an example to copy (it would pull
// <windows.h> into every user of that header).
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);

namespace tamrik {

namespace {

constexpr wchar_t WINDOW_CLASS[] = L"tamrik-installer-wizard";
// Posted by the free-space probe's thread when the figure changed.
constexpr UINT WM_FREE_SPACE_ANSWER = WM_APP + 1;
// Posted by the thread that makes the OpenGL context when it is done.
constexpr UINT WM_GL_CONTEXT_MADE = WM_APP + 2;
// OpenGL starts a moment after the first frame is shown: loading the driver
// takes both cores of a small machine, which would hold up the painted
// window's way to the screen.
constexpr UINT_PTR START_OPENGL_TIMER = 1;
constexpr UINT START_OPENGL_DELAY_MS = 150;

DWORD window_style(bool native_frame) {
    // Fixed size: no sizing border and no maximize box in either mode.
    const DWORD common = WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return native_frame ? (WS_OVERLAPPED | WS_CAPTION | common) : (WS_POPUP | common);
}

std::string window_failure(const char* what) {
    const std::uint32_t code = last_error();
    std::string text = std::string("window: ") + what;
    if (code != 0) text += ": " + system_message(code);
    return text;
}

}  // namespace

struct WindowHost::State {
    HWND window = nullptr;
    HDC dc = nullptr;
    IconHandle icon;
    GdiObject background;
    bool class_registered = false;
    bool imgui_created = false;
    bool win32_backend = false;
    std::unique_ptr<GlRenderer> renderer;  // none: frames are drawn in software
    // The OpenGL context being made on a thread of its own while the frames
    // are drawn in software; taken over on WM_GL_CONTEXT_MADE.
    struct ContextInMaking {
        std::thread thread;
        std::mutex mutex;
        bool done = false;
        Result<std::unique_ptr<GlContext>, std::string> made = std::unexpected(std::string());
    };
    std::unique_ptr<ContextInMaking> gl_context;
    SoftFontTexture soft_font;
    soft::Canvas canvas;  // the last frame drawn in software, painted on WM_PAINT
    std::unique_ptr<AccessibleWindow> accessible;  // screen readers' view of the frames

    WizardApp app;
    WizardActions actions;
    WizardSettings settings;
    // Current while the window lives: what each frame's drawing helpers keep
    // from one frame to the next.
    ControlRegistry controls;
    ui::FontSet fonts;
    ui::ImageRegistry images;
    DWORD style = 0;
    WindowDpi dpi;
    float zoom = 1.0f;
    bool fonts_dirty = true;
    bool first_frame_shown = false;
    bool quit = false;
    bool close_requested = false;
    WizardKeys keys;
    FrameSchedule schedule;
    std::unique_ptr<FreeSpaceProbe> free_space;  // the pages ask it through actions.free_space_mb
    ShutdownBlock shutdown_block;
    std::uint64_t free_space_lookups_logged = 0;

    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    bool rebuild_fonts();
    FrameInput frame_input();
    FrameResult lay_out(const FrameInput& input);
    FrameResult lay_out_with_glyphs(FrameInput& input);
    void lay_out_first_frame();
    void draw_frame();
    void present_in_software();
    void start_opengl();
    void take_opengl_context();
    void after_first_frame();
    void carry_out(const FrameResult& result, bool close_requested);
    void teardown();
};

LRESULT CALLBACK WindowHost::State::window_proc(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<State*>(create->lpCreateParams)->window = window;
    }
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return state->handle(message, wparam, lparam);
}

LRESULT WindowHost::State::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    if (changes_picture(message)) schedule.after_event();
    if (accessible) {
        if (const auto answer = accessible->handle(message, wparam, lparam)) return *answer;
    }
    if (keys.take(message, wparam, lparam)) return 0;
    if (imgui_created && win32_backend &&
        ImGui_ImplWin32_WndProcHandler(window, message, wparam, lparam)) {
        return 1;
    }

    switch (message) {
        case WM_CLOSE:
            // The frame decides (the close rules); the window stays until then.
            close_requested = true;
            return 0;
        case WM_DESTROY:
            quit = true;
            return 0;
        case WM_ERASEBKGND:
            // A frame drawn in software covers the client area: no flash of the brush under it.
            if (!renderer && canvas.width > 0) return 1;
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_PAINT: {
            if (!renderer) {
                paint_canvas(window, canvas, static_cast<HBRUSH>(background.get()));
                return 0;
            }
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            const SIZE outer = outer_size_for_inner(dpi.pixels(WIZARD_MIN_INNER_SIZE), style, 0, dpi.dpi);
            info->ptMinTrackSize = POINT{outer.cx, outer.cy};
            return 0;
        }
        case WM_QUERYENDSESSION:
            return session_may_end(app) ? TRUE : FALSE;
        case WM_ENDSESSION:
            if (wparam != FALSE) finish_installation_before_session_end(app);
            return 0;
        case WM_TIMER:
            if (wparam != START_OPENGL_TIMER) return DefWindowProcW(window, message, wparam, lparam);
            KillTimer(window, START_OPENGL_TIMER);
            start_opengl();
            return 0;
        case WM_GL_CONTEXT_MADE:
            // Taken over between frames (this may arrive in a modal loop inside one).
            schedule.after_event();
            return 0;
        case WM_FREE_SPACE_ANSWER:
            schedule.after_event();
            return 0;
        case WM_DPICHANGED:
            apply_dpi_change(window, dpi, wparam, lparam);
            fonts_dirty = true;
            logger_for("window")->debug("monitor DPI changed to {}", dpi.dpi);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool WindowHost::State::rebuild_fonts() {
    const float scale = dpi.scale() * zoom;
    ImGuiIO& io = ImGui::GetIO();
    if (!ui::build_fonts(*io.Fonts, scale)) return false;
    logger_for("fonts")->debug("font atlas: {} glyphs in {} sizes at {:.3f} pixels per point",
                               ui::fonts_glyph_count(), std::size(ui::FONT_SIZES), scale);
    // The OpenGL renderer's first upload happens when it starts; later
    // atlases replace the texture of the one before. Drawn in software, the
    // atlas's pixels are the texture.
    if (renderer) {
        if (!renderer->replace_font_texture()) return false;
    } else {
        soft_font.take_atlas(*io.Fonts);
    }
    fonts_dirty = false;
    logger_for("gl")->debug("font atlas built for {:.3f} pixels per point ({}x{})", scale,
                            io.Fonts->TexWidth, io.Fonts->TexHeight);
    return true;
}

FrameInput WindowHost::State::frame_input() {
    FrameInput input;
    input.close_requested = std::exchange(close_requested, false);
    input.escape_pressed = std::exchange(keys.escape_pressed, false);
    input.maximized = IsZoomed(window) != FALSE;
    const WindowGeometry geometry = window_geometry(window, dpi);
    input.monitor = geometry.monitor;
    input.outer = geometry.outer;
    input.inner = geometry.inner;
    return input;
}

FrameResult WindowHost::State::lay_out(const FrameInput& input) {
    if (renderer) renderer->new_frame();
    ImGui_ImplWin32_NewFrame();
    ImGui::NewFrame();
    return update(app, input, actions);
}

// Texts that need glyphs the atlas lacks (a new page, a typed character):
// the atlas grows and the frame is laid out again before anything is shown,
// and once more after that, because the toolkit sizes some areas (a dialog, a
// scroll bar) from the frame before. What each layout asked of the window is
// carried out; the last one's result is returned, its frame still open.
FrameResult WindowHost::State::lay_out_with_glyphs(FrameInput& input) {
    FrameResult result = lay_out(input);
    constexpr int MOST_LAYOUTS = 5;
    int settling = 0;
    for (int layouts = 1; layouts < MOST_LAYOUTS && (ui::fonts_lack_glyphs() || settling > 0); ++layouts) {
        ImGui::EndFrame();
        carry_out(result, input.close_requested);
        if (quit) break;
        if (ui::fonts_lack_glyphs()) {
            fonts_dirty = true;
            settling = 1;
        } else {
            --settling;
        }
        if (fonts_dirty && !rebuild_fonts()) {
            logger_for("gl")->error("the font atlas could not be rebuilt");
            fonts_dirty = false;
        }
        input = frame_input();  // the close request and Escape are taken already
        result = lay_out(input);
    }
    return result;
}

// Before the window shows and the renderer starts: the first frame's layout
// tells which glyphs its texts need, so the atlas is rasterised with those
// only and uploaded once, and the fit to the monitor places the window
// before anyone sees it.
void WindowHost::State::lay_out_first_frame() {
    FrameInput input = frame_input();
    const FrameResult result = lay_out_with_glyphs(input);
    ImGui::EndFrame();
    carry_out(result, input.close_requested);
}

void WindowHost::State::draw_frame() {
    logger_for("window")->trace("frame");
    take_opengl_context();
    if (fonts_dirty && !rebuild_fonts()) {
        logger_for("gl")->error("the font atlas could not be rebuilt");
        fonts_dirty = false;  // keep the previous atlas
    }
    if (!keys.focus_moves.empty()) {
        request_focus_move(keys.focus_moves.front());
        keys.focus_moves.pop_front();
        schedule.after_event();
    }

    FrameInput input = frame_input();
    const FrameResult result = lay_out_with_glyphs(input);
    if (quit) {
        ImGui::EndFrame();
        return;
    }

    if (accessible) accessible->frame_drawn();
    // While the free space is on screen, a slow frame keeps it current.
    if (free_space && free_space->take_asked()) schedule.repaint_after(FREE_SPACE_REFRESH);
    if (const auto lookups = free_space ? free_space->lookups() : 0; lookups != free_space_lookups_logged) {
        free_space_lookups_logged = lookups;
        logger_for("window")->debug("free space looked up {} times", lookups);
    }

    ImGui::Render();
    RECT client{};
    GetClientRect(window, &client);
    if (renderer) {
        renderer->present(ImGui::GetDrawData(), SIZE{client.right - client.left, client.bottom - client.top},
                          COLOR_WINDOW);
    } else {
        present_in_software();
    }
    if (!first_frame_shown) {
        first_frame_shown = true;
        logger_for("window")->debug("first frame presented");
    }

    shutdown_block.follow(window, app.page);
    carry_out(result, input.close_requested);
}

void WindowHost::State::present_in_software() {
    draw_soft_frame(canvas, *ImGui::GetDrawData(), soft::pack_rgb(COLOR_WINDOW.r, COLOR_WINDOW.g, COLOR_WINDOW.b));
    // Shown now, not when the loop next looks at its messages.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// OpenGL takes over from the software frames when a context can be made;
// otherwise every frame is drawn in software. TAMRIK_WIZARD_GL=none asks for
// software without trying. Loading the OpenGL driver and making the context
// take a while, so a thread of its own does it and the window keeps taking
// input, drawn in software, until the context is handed over.
void WindowHost::State::start_opengl() {
    const GlBackendChoice choice = gl_backend_choice_from_environment();
    if (!choice.opengl3 && !choice.opengl2) {
        logger_for("gl")->info("frames drawn in software: OpenGL turned off");
        return;
    }
    dc = GetDC(window);
    gl_context = std::make_unique<ContextInMaking>();
    gl_context->thread = std::thread([making = gl_context.get(), device = dc, target = window] {
        auto context = GlContext::create(device);
        if (context) (*context)->release_current();
        {
            const std::lock_guard lock(making->mutex);
            making->made = std::move(context);
            making->done = true;
        }
        PostMessageW(target, WM_GL_CONTEXT_MADE, 0, 0);
    });
}

void WindowHost::State::take_opengl_context() {
    if (!gl_context) return;
    {
        const std::lock_guard lock(gl_context->mutex);
        if (!gl_context->done) return;
    }
    gl_context->thread.join();
    auto context = std::move(gl_context->made);
    gl_context.reset();
    auto started = context ? GlRenderer::start(std::move(*context), gl_backend_choice_from_environment())
                           : Result<std::unique_ptr<GlRenderer>, std::string>(std::unexpected(context.error()));
    if (!started) {
        logger_for("gl")->warn("frames drawn in software: {}", started.error());
        // A renderer that failed half way may have taken the atlas's identifier.
        soft_font.take_atlas(*ImGui::GetIO().Fonts);
        return;
    }
    renderer = std::move(*started);
    ui::use_image_textures(ui::ImageTextures::OpenGL);
    logger_for("gl")->debug("renderer started");
    // The first OpenGL frame replaces the software one.
    schedule.after_event();
}

// What the first frame does not need, once it is on the screen: the COM
// apartment of the screen readers' view, the Options page's folder and space,
// the free-space probe, then OpenGL.
void WindowHost::State::after_first_frame() {
    accessible->join_apartment();
    fill_options_facts(app, settings);
    // Only the Options page shows the free space.
    const HWND target = window;
    free_space = std::make_unique<FreeSpaceProbe>([](const std::string& root) { return free_space_mb(root); },
                                                  [target] { PostMessageW(target, WM_FREE_SPACE_ANSWER, 0, 0); });
    actions.free_space_mb = [probe = free_space.get()](std::string_view folder) { return probe->free_mb(folder); };
    if (SetTimer(window, START_OPENGL_TIMER, START_OPENGL_DELAY_MS, nullptr) == 0) start_opengl();
}

void WindowHost::State::carry_out(const FrameResult& result, bool close_request) {
    const WindowCommands& commands = result.commands;
    if (result.zoom && std::fabs(*result.zoom - zoom) > 1e-4f) {
        zoom = *result.zoom;
        fonts_dirty = true;
        schedule.after_event();
    }
    if (result.zoom) {
        logger_for("window")->debug("fitted to the monitor with zoom {:.3f}", zoom);
    }
    if (commands.outer_position) {
        logger_for("window")->debug("centred at {:.0f},{:.0f} points", commands.outer_position->x,
                                    commands.outer_position->y);
    }
    if (commands.leave_maximized) ShowWindow(window, SW_RESTORE);
    if (commands.inner_size) {
        const SIZE outer = outer_size_for_inner(dpi.pixels(*commands.inner_size), style, 0, dpi.dpi);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (commands.outer_position) move_on_monitor(window, *commands.outer_position, dpi);
    if (commands.minimize) ShowWindow(window, SW_MINIMIZE);
    if (commands.repaint_after_ms) {
        schedule.repaint_after(std::chrono::milliseconds(*commands.repaint_after_ms));
    }
    if (commands.start_drag) {
        // The system moves the window until the button is released; that
        // release never reaches the toolkit, so it is given here.
        ReleaseCapture();
        SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        ImGui::GetIO().MouseDown[0] = false;
        schedule.after_event();
    }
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

void WindowHost::State::teardown() {
    if (gl_context) {
        gl_context->thread.join();  // a context it made goes with it
        gl_context.reset();
    }
    actions.free_space_mb = nullptr;
    free_space.reset();
    renderer.reset();
    if (win32_backend) {
        ImGui_ImplWin32_Shutdown();
        win32_backend = false;
    }
    if (imgui_created) {
        ImGui::DestroyContext();
        imgui_created = false;
    }
    if (window != nullptr) {
        HWND closing = std::exchange(window, nullptr);
        DestroyWindow(closing);
    }
    accessible.reset();
    use_control_registry(nullptr);
    ui::use_fonts(nullptr);
    ui::use_image_registry(nullptr);
    if (class_registered) {
        UnregisterClassW(WINDOW_CLASS, GetModuleHandleW(nullptr));
        class_registered = false;
    }
}

Result<std::unique_ptr<WindowHost>, std::string> WindowHost::open(bool is_windows_11,
                                                                 WizardActions actions,
                                                                 const WizardSettings& settings) {
    if (const auto reason = why_no_screen()) return std::unexpected("window: " + *reason);
    std::unique_ptr<WindowHost> host(new WindowHost());
    host->state_ = std::make_unique<State>();
    State& s = *host->state_;
    s.actions = std::move(actions);
    s.settings = settings;
    use_control_registry(&s.controls);
    ui::use_fonts(&s.fonts);
    ui::use_image_registry(&s.images);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const bool native_frame = !is_windows_11;

    if (auto pixels = window_icon_pixels(window_icon_ico(), favicon_png())) {
        s.icon = icon_from_pixels(*pixels);
    }
    if (!s.icon) logger_for("window")->warn("the window icon could not be decoded");
    s.background = solid_brush(COLOR_WINDOW);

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
    s.dpi.dpi = system_dpi();
    const SIZE outer = outer_size_for_inner(s.dpi.pixels(WIZARD_INNER_SIZE), s.style, 0, s.dpi.dpi);
    CreateWindowExW(0, WINDOW_CLASS, to_wide(SETUP_TITLE).c_str(), s.style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
                    outer.cy, nullptr, nullptr, instance, &s);
    if (s.window == nullptr) return std::unexpected(window_failure("cannot create the window"));

    // The monitor the window landed on decides its size in pixels.
    if (const unsigned dpi = window_dpi(s.window); dpi != s.dpi.dpi) {
        s.dpi.dpi = dpi;
        const SIZE sized = outer_size_for_inner(s.dpi.pixels(WIZARD_INNER_SIZE), s.style, 0, dpi);
        SetWindowPos(s.window, nullptr, 0, 0, sized.cx, sized.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    s.imgui_created = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is written beside the program
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;  // a blinking caret would need frames while idle

    if (!ImGui_ImplWin32_Init(s.window)) {
        return std::unexpected(std::string("window: the toolkit's window backend failed"));
    }
    s.win32_backend = true;
    configure_keyboard(io);  // Tab, Enter and the focus are the control registry's

    // The order lets the window appear as early as it can, painted: the
    // state the first frame shows and its layout (which picks the glyphs the
    // atlas needs and places the window) while it is hidden, then the first
    // frame drawn in software, then the window shows with it. Whatever the
    // first frame does not need, OpenGL included, comes after (run).
    s.app = create_wizard_app(s.window, is_windows_11, settings);
    if (!s.rebuild_fonts()) return std::unexpected(std::string("gl: the embedded font cannot be read"));
    s.lay_out_first_frame();
    if (s.fonts_dirty && !s.rebuild_fonts()) {
        return std::unexpected(std::string("gl: the embedded font cannot be read"));
    }
    if (!gl_backend_choice_from_environment().software) {
        return std::unexpected(std::string("render: every renderer turned off by ") + GL_CHOICE_VARIABLE);
    }
    ui::use_image_textures(ui::ImageTextures::Software);
    s.accessible = std::make_unique<AccessibleWindow>(s.window);
    s.draw_frame();
    if (s.quit) return std::unexpected(std::string("window: closed before its first frame"));
    ShowWindow(s.window, SW_SHOWNORMAL);
    UpdateWindow(s.window);
    show_painted_now(s.window);
    // A program the user just started owns the foreground; asking for it
    // also gives the keyboard to the window where no window manager does.
    SetForegroundWindow(s.window);
    logger_for("window")->info("wizard window opened at {} DPI with the {}", s.dpi.dpi,
                               native_frame ? "system frame" : "wizard's own title bar");
    return host;
}

WindowHost::~WindowHost() {
    if (state_) state_->teardown();
}

int WindowHost::run() {
    State& s = *state_;
    s.after_first_frame();
    s.draw_frame();
    run_message_loop(s.schedule, s.quit, [&s] { s.draw_frame(); });
    // "Удалить" closed the window: it goes now, and the run ends with what
    // the uninstaller says.
    if (const auto wait_for_uninstaller = std::move(s.app.wait_for_uninstaller)) {
        s.teardown();
        const int code = wait_for_uninstaller();
        logger_for("window")->info("wizard window closed for the uninstaller, its exit code {}", code);
        return code;
    }
    const int code = wizard_exit_code(s.app.page);
    logger_for("window")->info("wizard window closed, exit code {}", code);
    return code;
}

}  // namespace tamrik
