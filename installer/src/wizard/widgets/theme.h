#pragma once
// The wizard's look mapped onto the toolkit's style: the dark base, the
// palette for widget states, selection and fills, and the spacing. Applied
// every frame; nothing of it is stored.
#include <imgui.h>

namespace tamrik {

// Writes the theme into `style` with every size scaled by `pixels_per_point`.
void apply_theme(ImGuiStyle& style, float pixels_per_point);

}  // namespace tamrik
