#pragma once
// The toolkit's renderer on the window's OpenGL context: start-up, the font
// texture, presenting frames, and the shutdown in the right order (textures
// and the renderer's objects before the context goes).
#include <windows.h>

#include <memory>
#include <string>

#include <imgui.h>

#include "engine/install_types.h"
#include "wizard/gl_context.h"
#include "wizard/palette.h"

namespace tamrik {

class GlRenderer {
public:
    // Creates the context on `dc` and starts the renderer on it; the
    // toolkit's context must exist. The error text is "<what failed>".
    static Result<std::unique_ptr<GlRenderer>, std::string> start(HDC dc);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The font texture follows the toolkit's atlas: drop it before the atlas
    // is rebuilt, create it after.
    void destroy_font_texture();
    bool create_font_texture();
    // Shaders and buffers of the renderer.
    bool create_device_objects();

    void new_frame();
    // Draws the frame over a cleared client area and shows it.
    void present(ImDrawData* draw_data, SIZE client, Rgb clear);

private:
    GlRenderer() = default;
    std::unique_ptr<GlContext> context_;
    bool backend_ = false;
};

}  // namespace tamrik
