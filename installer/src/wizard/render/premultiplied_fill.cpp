// Painting with premultiplied colours as written. The toolkit blends straight
// alpha; the wizard's colours are premultiplied, and the ones scaled in linear
// light often have channels above their alpha, which only the premultiplied
// blend paints. Such shapes get their own draw commands with that blend.
#include "wizard/widgets/ui.h"

#include "wizard/render/gl_functions.h"
#include "wizard/render/soft_frame.h"

namespace tamrik::ui {

namespace {

void use_premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {
    // The same factors for colour and alpha; OpenGL 1.1 has this call in both renderers.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void paint_premultiplied(ImDrawList* painter, const std::function<void()>& paint) {
    painter->AddCallback(&use_premultiplied_blend, nullptr);
    const int first_vertex = painter->VtxBuffer.Size;
    paint();
    // Anti-aliased edges fade the alpha only; premultiplied, they fade to nothing.
    for (int i = first_vertex; i < painter->VtxBuffer.Size; ++i) {
        ImDrawVert& vertex = painter->VtxBuffer[i];
        if ((vertex.col & IM_COL32_A_MASK) == 0) vertex.col = 0;
    }
    painter->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void fill_premultiplied(ImDrawList* painter, ImVec2 min, ImVec2 max, PremulRgba color,
                        float rounding) {
    if (!adds_light(color)) {
        painter->AddRectFilled(min, max, col(color), rounding);
        return;
    }
    paint_premultiplied(painter, [&] { painter->AddRectFilled(min, max, raw(color), rounding); });
}

void stroke_premultiplied(ImDrawList* painter, ImVec2 min, ImVec2 max, PremulRgba color,
                          float rounding, float thickness) {
    if (!adds_light(color)) {
        painter->AddRect(min, max, col(color), rounding, 0, thickness);
        return;
    }
    paint_premultiplied(painter,
                        [&] { painter->AddRect(min, max, raw(color), rounding, 0, thickness); });
}

}  // namespace tamrik::ui

namespace tamrik {

bool is_premultiplied_blend(ImDrawCallback callback) { return callback == &ui::use_premultiplied_blend; }

}  // namespace tamrik
