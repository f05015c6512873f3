#include "wizard/widgets/panels.h"

#include <algorithm>

namespace tamrik::ui {

namespace {

// No padding, no scrolling of their own, and keyboard navigation that crosses
// them as if they were one window (Tab order is the order things are drawn in).
constexpr ImGuiWindowFlags PANEL_FLAGS = ImGuiWindowFlags_NoScrollbar |
                                         ImGuiWindowFlags_NoScrollWithMouse |
                                         ImGuiWindowFlags_NavFlattened;

}  // namespace

bool begin_panel(const char* id, ImVec2 min, ImVec2 size, Rgb fill, ImGuiWindowFlags extra) {
    ImGui::SetCursorScreenPos(min);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, col(fill));
    const bool open = ImGui::BeginChild(id, size, false, PANEL_FLAGS | extra);
    ImGui::PopStyleColor();
    return open;
}

void begin_area(const char* id, ImVec2 min, ImVec2 max, ImGuiWindowFlags extra) {
    ImGui::SetCursorScreenPos(min);
    ImGui::BeginChild(id, ImVec2(std::max(max.x - min.x, 1.0f), std::max(max.y - min.y, 1.0f)),
                      false, PANEL_FLAGS | ImGuiWindowFlags_NoBackground | extra);
}

}  // namespace tamrik::ui
