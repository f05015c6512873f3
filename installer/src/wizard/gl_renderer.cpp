/*
 * Ties the toolkit's OpenGL backend to a context created for one window. Starting creates the
 * context, then the backend, and a flag records that the backend is up, so the destructor undoes
 * just what was started. The remaining calls pass on to the backend and rely on a successful
 * start.
 */
#include "wizard/gl_renderer.h"

#include <imgui_impl_opengl3.h>
#include <imgui_impl_opengl3_loader.h>
#include <spdlog/spdlog.h>

#include "logging.h"
#include "wizard/images.h"

#ifndef GL_RENDERER
#define GL_RENDERER 0x1F01
#endif

namespace tamrik {

Result<std::unique_ptr<GlRenderer>, std::string> GlRenderer::start(HDC dc) {
    // Plain new, because make_unique cannot reach the private constructor.
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    auto context = GlContext::create(dc);
    if (!context) return std::unexpected(context.error());
    renderer->context_ = std::move(*context);
    if (!ImGui_ImplOpenGL3_Init()) {
        return std::unexpected(std::string("the toolkit's OpenGL renderer failed to start"));
    }
    renderer->backend_ = true;
    // glGetString may return null, hence the "?" in the log line.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logger_for("gl")->info("OpenGL {} on {}", version != nullptr ? version : "?",
                           name != nullptr ? name : "?");
    return renderer;
}

// The context is a member and is destroyed after this body, so images and backend objects are
// released while it still exists.
GlRenderer::~GlRenderer() {
    if (backend_) {
        ui::release_images();
        ImGui_ImplOpenGL3_Shutdown();
    }
}

void GlRenderer::destroy_font_texture() { ImGui_ImplOpenGL3_DestroyFontsTexture(); }

bool GlRenderer::create_font_texture() { return ImGui_ImplOpenGL3_CreateFontsTexture(); }

bool GlRenderer::create_device_objects() { return ImGui_ImplOpenGL3_CreateDeviceObjects(); }

void GlRenderer::new_frame() { ImGui_ImplOpenGL3_NewFrame(); }

void GlRenderer::present(ImDrawData* draw_data, SIZE client, Rgb clear) {
    glViewport(0, 0, client.cx, client.cy);
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(draw_data);
    context_->swap_buffers();
}

}  // namespace tamrik
