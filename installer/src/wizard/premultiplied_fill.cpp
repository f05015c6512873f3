// Fills with premultiplied colours as written. The toolkit blends straight
// alpha; a colour that adds light needs the premultiplied blend, switched on
// for its own draw command and reset right after.
#include "wizard/ui.h"

#include <imgui_impl_opengl3_loader.h>

namespace tamrik::ui {

namespace {

void use_premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void fill_premultiplied(ImDrawList* painter, ImVec2 min, ImVec2 max, PremulRgba color,
                        float rounding) {
    if (!adds_light(color)) {
        painter->AddRectFilled(min, max, col(color), rounding);
        return;
    }
    // Anti-aliased edges fade only the alpha, which would add a bright rim here.
    const ImDrawListFlags flags = painter->Flags;
    painter->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    painter->AddCallback(&use_premultiplied_blend, nullptr);
    painter->AddRectFilled(min, max, IM_COL32(color.r, color.g, color.b, color.a), rounding);
    painter->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    painter->Flags = flags;
}

}  // namespace tamrik::ui
