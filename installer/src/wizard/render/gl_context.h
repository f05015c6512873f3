#pragma once
// An OpenGL context on a window's device context through WGL, with
// opengl32.dll loaded from the system folder at run time (never imported, so
// no copy beside the executable can be picked up).
#include <windows.h>

#include <memory>
#include <string>

#include "common/install_types.h"

namespace tamrik {

class GlContext {
public:
    // Sets a 32-bit double-buffered pixel format on `dc` and makes a context
    // current on this thread. The error text names the step that failed.
    // May run on another thread than the window's, which then takes the
    // context over: release_current() there, make_current() here.
    static Result<std::unique_ptr<GlContext>, std::string> create(HDC dc);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void swap_buffers();
    void release_current();
    bool make_current();
    // The opengl32.dll the context came from, for looking up GL functions.
    HMODULE opengl32() const { return opengl32_; }

private:
    GlContext() = default;
    struct Api;
    std::unique_ptr<Api> api_;
    HMODULE opengl32_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
};

}  // namespace tamrik
