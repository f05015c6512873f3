#pragma once
// The toolkit's renderer on the window's OpenGL context. The OpenGL 3
// renderer where the context offers 3.0 or later; otherwise the toolkit's
// fixed-function renderer, which every Windows can run through its built-in
// software OpenGL 1.1, so the wizard looks the same either way. Owns the
// context, the font texture and the shutdown order (textures and the
// renderer's objects before the context goes).
#include <windows.h>

#include <memory>
#include <string>

#include <imgui.h>

#include "common/install_types.h"
#include "wizard/render/gl_context.h"
#include "wizard/widgets/palette.h"

namespace tamrik {

enum class GlBackend { OpenGL3, OpenGL2 };

// Which renderers may draw. All in the product; TAMRIK_WIZARD_GL, read only
// when it is set, takes them away: "opengl2" leaves only the fixed-function
// one of the OpenGL renderers, "none" leaves neither (the frames are drawn in
// software), "off" takes the software renderer away too (the window cannot
// open).
struct GlBackendChoice {
    bool opengl3 = true;
    bool opengl2 = true;
    bool software = true;
};
GlBackendChoice gl_backend_choice_from_environment();
inline constexpr char GL_CHOICE_VARIABLE[] = "TAMRIK_WIZARD_GL";

class GlRenderer {
public:
    // Creates the context on `dc` and starts the first renderer that works,
    // uploading the toolkit's font atlas (built before) once. The error text
    // names what failed for each renderer.
    static Result<std::unique_ptr<GlRenderer>, std::string> start(HDC dc, GlBackendChoice choice);
    // The same on a context made before (on any thread, not current on any).
    static Result<std::unique_ptr<GlRenderer>, std::string> start(std::unique_ptr<GlContext> context,
                                                                   GlBackendChoice choice);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    GlBackend backend() const { return backend_; }

    // After the toolkit's atlas was rebuilt: the old texture is deleted and
    // the new atlas uploaded.
    bool replace_font_texture();

    void new_frame();
    // Draws the frame over a cleared client area and shows it.
    void present(ImDrawData* draw_data, SIZE client, Rgb clear);

private:
    GlRenderer() = default;
    void shutdown_backend();
    std::unique_ptr<GlContext> context_;
    GlBackend backend_ = GlBackend::OpenGL3;
    bool started_ = false;
};

}  // namespace tamrik
