/*
 * Starts a toolkit renderer on a GL context and draws frames through it. OpenGL 3 is tried first
 * and the fixed-function OpenGL 2 renderer second; the reasons for both failures are joined into
 * one error. The backend that started is remembered, and later calls branch on it. Calls that use
 * GL need the context current on the calling thread.
 */
#include "wizard/render/gl_renderer.h"

#include <cstdlib>
#include <string_view>

#include <imgui_impl_opengl2.h>
#include <imgui_impl_opengl3.h>
#include <spdlog/spdlog.h>

#include "system/logging.h"
#include "system/environment.h"
#include "wizard/render/gl_functions.h"
#include "wizard/render/images.h"

namespace tamrik {

namespace {



// glGetString returns null without a current context; "?" keeps the log line printable.
std::string gl_text(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "?";
}

// The major version at the start of GL_VERSION ("4.5 (Compatibility Profile) Mesa ...").
int gl_major_version() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? std::atoi(version) : 0;
}

}  // namespace

// Without the variable, or with an unknown value, the default choice stands. "opengl2" only rules
// out OpenGL 3, while "none" and "off" differ just in the last field.
GlBackendChoice gl_backend_choice_from_environment() {
    GlBackendChoice choice;
    const auto value = env_var(GL_CHOICE_VARIABLE);
    if (!value) return choice;
    if (*value == "opengl2") choice.opengl3 = false;
    if (*value == "none") choice = GlBackendChoice{false, false, true};
    if (*value == "off") choice = GlBackendChoice{false, false, false};
    return choice;
}

// The context is released here because the other overload makes it current itself, as it must for
// one created on another thread.
Result<std::unique_ptr<GlRenderer>, std::string> GlRenderer::start(HDC dc, GlBackendChoice choice) {
    auto context = GlContext::create(dc);
    if (!context) return std::unexpected(context.error());
    (*context)->release_current();
    return start(std::move(*context), choice);
}

Result<std::unique_ptr<GlRenderer>, std::string> GlRenderer::start(std::unique_ptr<GlContext> context,
                                                                   GlBackendChoice choice) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    renderer->context_ = std::move(context);
    if (!renderer->context_->make_current()) {
        return std::unexpected(std::string("cannot make the OpenGL context current on the window's thread"));
    }
    // The function table has to be filled before the first gl call below, since those names go
    // through its pointers.
    if (!gl::load_functions(renderer->context_->opengl32())) {
        return std::unexpected(std::string("opengl32.dll lacks OpenGL 1.1 functions"));
    }
    const std::string version = gl_text(GL_VERSION);
    logger_for("gl")->info("OpenGL {} on {}", version, gl_text(GL_RENDERER));

    // OpenGL 3: a 3.x context, the renderer's functions and its shaders.
    std::string why_not_3;
    if (!choice.opengl3) {
        why_not_3 = "turned off by " + std::string(GL_CHOICE_VARIABLE);
    } else if (gl_major_version() < 3) {
        // For example "2.1 Mesa" parses to 2, which is below 3; a missing version counts as 0 and
        // ends here too.
        why_not_3 = "the context offers OpenGL " + version;
    } else if (!ImGui_ImplOpenGL3_Init()) {
        why_not_3 = "the renderer failed to start";
    } else if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        // The toolkit holds one renderer backend at a time, so this one is shut down before OpenGL
        // 2 is initialised.
        ImGui_ImplOpenGL3_Shutdown();
        why_not_3 = "the renderer's shaders failed to build";
    } else {
        renderer->backend_ = GlBackend::OpenGL3;
        // Set only once a backend is fully up, so destroying a renderer that failed to start skips
        // the backend shutdown.
        renderer->started_ = true;
        return renderer;
    }
    logger_for("gl")->warn("OpenGL 3 renderer unavailable ({}); using the fixed-function renderer",
                           why_not_3);

    std::string why_not_2;
    if (!choice.opengl2) {
        why_not_2 = "turned off by " + std::string(GL_CHOICE_VARIABLE);
    } else if (!ImGui_ImplOpenGL2_Init()) {
        why_not_2 = "the renderer failed to start";
    } else if (!ImGui_ImplOpenGL2_CreateDeviceObjects()) {
        ImGui_ImplOpenGL2_Shutdown();
        why_not_2 = "the font texture cannot be made";
    } else {
        renderer->backend_ = GlBackend::OpenGL2;
        renderer->started_ = true;
        return renderer;
    }
    return std::unexpected("no renderer can start: OpenGL 3: " + why_not_3 + "; OpenGL 2: " + why_not_2);
}

// Runs while context_ still exists; members are destroyed after this body, and the backend needs
// the context to delete its objects.
GlRenderer::~GlRenderer() { shutdown_backend(); }

void GlRenderer::shutdown_backend() {
    if (!started_) return;
    // Images go before the backend and the context. Clearing started_ below makes a second call do
    // nothing.
    ui::release_images();
    if (backend_ == GlBackend::OpenGL3) {
        ImGui_ImplOpenGL3_Shutdown();
    } else {
        ImGui_ImplOpenGL2_Shutdown();
    }
    started_ = false;
}

// The old texture is destroyed first, so on false there is no font texture to draw with.
bool GlRenderer::replace_font_texture() {
    if (backend_ == GlBackend::OpenGL3) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        return ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL2_DestroyFontsTexture();
    return ImGui_ImplOpenGL2_CreateFontsTexture();
}

void GlRenderer::new_frame() {
    if (backend_ == GlBackend::OpenGL3) {
        ImGui_ImplOpenGL3_NewFrame();
    } else {
        ImGui_ImplOpenGL2_NewFrame();
    }
}

// Expects draw data from a frame begun with new_frame. The whole client area is cleared, drawn and
// then swapped, because the back buffer's content is undefined after a swap.
void GlRenderer::present(ImDrawData* draw_data, SIZE client, Rgb clear) {
    glViewport(0, 0, client.cx, client.cy);
    // Channels are scaled from 0-255 to 0-1, so 51 becomes 0.2.
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (backend_ == GlBackend::OpenGL3) {
        ImGui_ImplOpenGL3_RenderDrawData(draw_data);
    } else {
        ImGui_ImplOpenGL2_RenderDrawData(draw_data);
    }
    context_->swap_buffers();
}

}  // namespace tamrik
