#include "wizard/keyboard_nav.h"

#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
#include <imgui.h>
#include <imgui_internal.h>

namespace tamrik {

namespace {
bool g_focus_present = false;
}  // namespace

void note_focus_presence() { g_focus_present = GImGui->NavId != 0 && GImGui->NavIdIsAlive; }

void request_focus_move(int direction) {
    ImGuiContext& g = *GImGui;
    if (g.NavWindow == nullptr || direction == 0) return;
    // Without a focused control (none yet, or it went with the last page),
    // Tab starts at the first one and Shift+Tab at the last.
    const int tabbing = direction < 0 ? -1 : (g_focus_present ? +1 : 0);
    // A focus request visits every control of the focused window and the
    // panels flattened into it, not only the text fields.
    ImGui::NavMoveRequestSubmit(ImGuiDir_None, tabbing < 0 ? ImGuiDir_Up : ImGuiDir_Down,
                                ImGuiNavMoveFlags_Tabbing | ImGuiNavMoveFlags_FocusApi,
                                ImGuiScrollFlags_KeepVisibleEdgeX | ImGuiScrollFlags_KeepVisibleEdgeY);
    g.NavTabbingDir = tabbing;
    g.NavTabbingResultFirst.Clear();
    g.NavTabbingCounter = -1;
    g.NavInputSource = ImGuiInputSource_Keyboard;
}

void press_focused_with_enter(bool enter_down) {
    ImGuiIO& io = ImGui::GetIO();
    if (enter_down && !io.WantTextInput) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
}

}  // namespace tamrik
