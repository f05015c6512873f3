/*
 * Keeps one ImGui modal popup in step with the caller's `open` flag and is meant to be called
 * every frame. The toolkit holds the popup's state, so a change of `open` is turned into opening
 * or closing here. While the popup stands, the title, text and buttons are laid out between
 * begin_dialog() and end_dialog(), and the button pressed is handed back by index.
 */
#include "wizard/widgets/modal_dialog.h"

#include <string>

#include "wizard/controls/control_registry.h"

namespace tamrik::ui {

std::optional<std::size_t> show_modal_dialog(const char* popup, bool open, std::string_view title,
                                             std::string_view text, float width_pt,
                                             std::initializer_list<DialogButton> buttons) {
    const bool shown = ImGui::IsPopupOpen(popup);
    if (open && !shown) ImGui::OpenPopup(popup);
    // Returning before the style pushes keeps them balanced. A popup still shown after `open`
    // turned false goes on, because it can only be closed from inside.
    if (!open && !shown) return std::nullopt;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The width excludes the padding: 400 points of content make a box 448 points wide. Height 0
    // leaves it to the content.
    ImGui::SetNextWindowContentSize(ImVec2(px(width_pt), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px(24), px(24)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, pt(12));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, pt(1));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, col(COLOR_SURFACE));
    ImGui::PushStyleColor(ImGuiCol_Border, col(COLOR_BORDER));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    std::optional<std::size_t> pressed;
    if (ImGui::BeginPopupModal(popup, nullptr, flags)) {
        // The backdrop is there at once: the toolkit would fade it in over
        // frames that an idle window never draws.
        GImGui->DimBgRatio = 1.0f;
        // CloseCurrentPopup() acts on the popup being drawn, so it must stand between
        // BeginPopupModal() and EndPopup(). No button is drawn in this frame and the result stays
        // empty.
        if (!open) {
            ImGui::CloseCurrentPopup();
        } else {
            begin_dialog(title, ImGui::GetCurrentWindow()->ID);
            label(title, 16, COLOR_TEXT);
            gap(8);
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(width_pt));
            note_text(text, 12);
            ImGui::PushFont(font(12));
            ImGui::PushStyleColor(ImGuiCol_Text, col(COLOR_MUTED));
            ImGui::TextUnformatted(text.data(), text.data() + text.size());
            ImGui::PopStyleColor();
            ImGui::PopFont();
            ImGui::PopTextWrapPos();
            // The rectangle is that of the last item, so it is read before the buttons replace it.
            accessible_text(text, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
            gap(18);
            std::size_t index = 0;
            for (const DialogButton& button : buttons) {
                if (index > 0) row_gap(8);
                // The toolkit needs a null-terminated id, which a string_view does not promise.
                // The label serves as the id, so labels within one dialog must differ.
                const std::string id(button.label);
                if (styled_button(id.c_str(), button.label, button.look, true, std::nullopt,
                                  ControlRole::PushButton, {}, button.is_default)) {
                    pressed = index;
                }
                ++index;
            }
            ImGuiWindow* dialog = ImGui::GetCurrentWindow();
            end_dialog(ImRect(dialog->Pos, dialog->Pos + dialog->Size));
        }
        ImGui::EndPopup();
    }
    // Pops run even when BeginPopupModal() returned false; the counts must match the pushes above.
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    return pressed;
}

}  // namespace tamrik::ui
