/*
 * Replays the toolkit's finished draw lists into a canvas on the CPU. The canvas is sized and
 * cleared, then each list's commands run in order: a callback can only change the blend for the
 * commands after it, and a drawing command becomes one batch of triangles that views the list's
 * own vertex and index buffers without a copy. Texture identifiers are read back as soft::Texture
 * pointers, so the font atlas and images need such identifiers before the frame is built.
 */
#include "wizard/render/soft_frame.h"

#include <cstddef>
#include <span>

namespace tamrik {

static_assert(sizeof(ImDrawVert) == sizeof(soft::Vertex) && offsetof(ImDrawVert, pos) == offsetof(soft::Vertex, x) &&
                  offsetof(ImDrawVert, uv) == offsetof(soft::Vertex, u) &&
                  offsetof(ImDrawVert, col) == offsetof(soft::Vertex, color),
              "the software renderer reads the toolkit's vertices as they are");
static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t), "the software renderer reads 16-bit indices");

void SoftFontTexture::take_atlas(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    texture_ = soft::Texture{width, height, pixels};
    // The identifier is the address of this member, so the object must outlive the atlas's use of
    // it and not move. The pixels stay the atlas's own; take them again after a rebuild.
    atlas.SetTexID(soft_texture_id(&texture_));
}

void draw_soft_frame(soft::Canvas& canvas, const ImDrawData& frame, std::uint32_t clear_rgb) {
    const int width = static_cast<int>(frame.DisplaySize.x * frame.FramebufferScale.x);
    const int height = static_cast<int>(frame.DisplaySize.y * frame.FramebufferScale.y);
    if (canvas.width != width || canvas.height != height) canvas = soft::Canvas(width, height);
    soft::clear(canvas, clear_rgb);
    const ImVec2 offset = frame.DisplayPos;
    const ImVec2 scale = frame.FramebufferScale;
    for (int list_index = 0; list_index < frame.CmdListsCount; ++list_index) {
        const ImDrawList& list = *frame.CmdLists[list_index];
        const auto* vertices = reinterpret_cast<const soft::Vertex*>(list.VtxBuffer.Data);
        const auto vertex_count = static_cast<std::size_t>(list.VtxBuffer.Size);
        // Starts afresh for each list, so a blend set in one list never reaches the next.
        soft::Blend blend = soft::Blend::Straight;
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr) {
                if (command.UserCallback == ImDrawCallback_ResetRenderState) {
                    blend = soft::Blend::Straight;
                } else if (is_premultiplied_blend(command.UserCallback)) {
                    blend = soft::Blend::Premultiplied;
                }
                // Callbacks are recognised by address and never called: the premultiplied one
                // would call OpenGL, which may have no context here.
                continue;
            }
            // A vertex offset equal to the count passes, but leaves an empty span in which the
            // rasterizer skips every triangle.
            if (command.VtxOffset > vertex_count ||
                command.IdxOffset + command.ElemCount > static_cast<unsigned>(list.IdxBuffer.Size)) {
                continue;
            }
            soft::Triangles triangles;
            triangles.vertices = std::span(vertices + command.VtxOffset, vertex_count - command.VtxOffset);
            triangles.indices = std::span(reinterpret_cast<const std::uint16_t*>(list.IdxBuffer.Data) + command.IdxOffset,
                                          command.ElemCount);
            triangles.texture = static_cast<const soft::Texture*>(command.GetTexID());
            triangles.clip = soft::ClipRect{(command.ClipRect.x - offset.x) * scale.x, (command.ClipRect.y - offset.y) * scale.y,
                                            (command.ClipRect.z - offset.x) * scale.x, (command.ClipRect.w - offset.y) * scale.y};
            triangles.blend = blend;
            soft::draw(canvas, triangles);
        }
    }
}

}  // namespace tamrik
