#pragma once
// A frame of the toolkit drawn in software (soft_raster) into a canvas: the
// first frame, shown before OpenGL is ready, and every frame where no OpenGL
// context can be made. Textures are `soft::Texture` objects whose address is
// the toolkit's texture identifier while frames are drawn this way.
#include <cstdint>

#include <imgui.h>

#include "wizard/render/soft_raster.h"

namespace tamrik {

// The toolkit's font atlas as a texture of this renderer: RGBA, as the
// OpenGL renderers upload it, so both sample the same texels.
class SoftFontTexture {
public:
    // Takes the atlas's pixels and makes this texture the atlas's identifier.
    void take_atlas(ImFontAtlas& atlas);
    const soft::Texture& texture() const { return texture_; }

private:
    soft::Texture texture_;
};

inline ImTextureID soft_texture_id(const soft::Texture* texture) {
    return reinterpret_cast<ImTextureID>(const_cast<soft::Texture*>(texture));
}

// Clears the canvas to `clear_rgb` (0xRRGGBB) and draws the frame over it; the
// canvas is resized to the frame's display size first.
void draw_soft_frame(soft::Canvas& canvas, const ImDrawData& frame, std::uint32_t clear_rgb);

// The draw callback that switches to the premultiplied blend
// (premultiplied_fill.cpp); the software renderer recognises it.
bool is_premultiplied_blend(ImDrawCallback callback);

}  // namespace tamrik
