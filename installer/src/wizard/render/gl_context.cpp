/*
 * Builds a WGL context in a fixed order: load the DLL, resolve its functions, set the pixel
 * format, create the context, make it current. Each step stores its result in the object, so an
 * early return lets the destructor release just what was acquired. After creation the context can
 * be handed between threads by releasing it on one and making it current on the other.
 */
#include "wizard/render/gl_context.h"

#include "system/logging.h"
#include "system/win_error.h"

#include <spdlog/spdlog.h>

namespace tamrik {

struct GlContext::Api {
    HGLRC(WINAPI* create_context)(HDC) = nullptr;
    BOOL(WINAPI* make_current)(HDC, HGLRC) = nullptr;
    BOOL(WINAPI* delete_context)(HGLRC) = nullptr;
    PROC(WINAPI* get_proc_address)(LPCSTR) = nullptr;
};

namespace {

// The signature comes from the field passed as fn, so the field's declared type must match the
// exported function.
template <typename Fn>
bool load(HMODULE module, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return fn != nullptr;
}

// Call it directly after the failing step, since any later system call may replace the last error.
std::string failure(const char* step) {
    return std::string(step) + ": " + system_message(last_error());
}

}  // namespace

Result<std::unique_ptr<GlContext>, std::string> GlContext::create(HDC dc) {
    std::unique_ptr<GlContext> gl(new GlContext());
    gl->dc_ = dc;
    gl->api_ = std::make_unique<Api>();
    gl->opengl32_ = LoadLibraryExW(L"opengl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (gl->opengl32_ == nullptr) return std::unexpected(failure("cannot load opengl32.dll"));
    Api& api = *gl->api_;
    if (!load(gl->opengl32_, "wglCreateContext", api.create_context) ||
        !load(gl->opengl32_, "wglMakeCurrent", api.make_current) ||
        !load(gl->opengl32_, "wglDeleteContext", api.delete_context) ||
        !load(gl->opengl32_, "wglGetProcAddress", api.get_proc_address)) {
        return std::unexpected(failure("opengl32.dll lacks the WGL functions"));
    }

    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cAlphaBits = 8;
    wanted.iLayerType = PFD_MAIN_PLANE;
    // Windows picks the closest format, which need not match every wanted field.
    const int format = ChoosePixelFormat(dc, &wanted);
    if (format == 0) return std::unexpected(failure("no suitable pixel format"));
    // A window's pixel format can be set only once, so a later context on the same window has to
    // live with this format.
    if (!SetPixelFormat(dc, format, &wanted)) {
        return std::unexpected(failure("cannot set the pixel format"));
    }
    gl->context_ = api.create_context(dc);
    if (gl->context_ == nullptr) return std::unexpected(failure("cannot create the OpenGL context"));
    if (!api.make_current(dc, gl->context_)) {
        return std::unexpected(failure("cannot make the OpenGL context current"));
    }

    // Frames are drawn on demand; waiting for the display is cheap and avoids tearing.
    using SwapIntervalFn = BOOL(WINAPI*)(int);
    // wglGetProcAddress works only with a current context, hence after make_current. Without the
    // extension the driver's default interval stays.
    if (auto swap_interval = reinterpret_cast<SwapIntervalFn>(
            reinterpret_cast<void*>(api.get_proc_address("wglSwapIntervalEXT")))) {
        swap_interval(1);
    }
    logger_for("gl")->debug("OpenGL context created with pixel format {}", format);
    return gl;
}

GlContext::~GlContext() {
    if (context_ != nullptr) {
        // Releases the context on the calling thread before deleting it. The DLL goes last because
        // these calls run inside it.
        api_->make_current(nullptr, nullptr);
        api_->delete_context(context_);
    }
    if (opengl32_ != nullptr) FreeLibrary(opengl32_);
}

void GlContext::swap_buffers() { SwapBuffers(dc_); }

void GlContext::release_current() { api_->make_current(nullptr, nullptr); }

// A context can be current on only one thread at a time, so this fails until the other thread has
// called release_current.
bool GlContext::make_current() { return api_->make_current(dc_, context_) != FALSE; }

}  // namespace tamrik
