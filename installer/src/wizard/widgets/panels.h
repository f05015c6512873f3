#pragma once
// The window's fixed areas: a panel is a child area at a fixed rectangle of
// the root window, painted in one colour; an area is a child inside a panel
// that paints nothing of its own. Neither scrolls, and Tab order crosses them
// as if they were one window.
#include "wizard/widgets/ui.h"

namespace tamrik::ui {

// Opens the panel; the caller ends it with ImGui::EndChild() either way.
bool begin_panel(const char* id, ImVec2 min, ImVec2 size, Rgb fill,
                 ImGuiWindowFlags extra = ImGuiWindowFlags_None);
// Opens the area between `min` and `max`; ended with ImGui::EndChild().
void begin_area(const char* id, ImVec2 min, ImVec2 max, ImGuiWindowFlags extra = 0);

}  // namespace tamrik::ui
