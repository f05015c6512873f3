/*
 * Draws the strip along the window's bottom each frame and turns presses in it into actions. The
 * page decides whether the cancel link and the busy mark appear; the buttons come from
 * nav_buttons, which is told whether installing is blocked. A press on the link opens the cancel
 * dialog, and a press on a button goes to press_nav_button with the app, the actions and the
 * window commands. Nothing is kept here between frames.
 */
#include "wizard/chrome/navigation_bar.h"

#include <cmath>
#include <string>

#include "wizard/controls/control_registry.h"
#include "wizard/flow/closing.h"
#include "wizard/flow/navigation.h"
#include "wizard/widgets/panels.h"
#include "wizard/widgets/styled_button.h"

namespace tamrik {

namespace {

using ui::px;

ui::ButtonLook nav_button_look(ButtonStyle style, bool enabled, WizardPage page) {
    if (style == ButtonStyle::Primary) {
        ui::ButtonLook look{ui::opaque(COLOR_TEXT), 13, ui::opaque(COLOR_ACCENT), std::nullopt, ImVec2(110, 38), 19};
        // The License page's Next waits for the acceptance box in muted colours.
        if (!enabled && page == WizardPage::License) {
            look.label_color = ui::opaque(COLOR_MUTED);
            look.fill = multiply(COLOR_ACCENT, 0.25f);
        }
        return look;
    }
    return ui::ButtonLook{ui::opaque(COLOR_BODY), 13, std::nullopt, ui::opaque(COLOR_BORDER), ImVec2(90, 38), 19};
}

}  // namespace

void show_navigation_bar(WizardApp& app, ImVec2 min, ImVec2 size, const WizardActions& actions,
                         WindowCommands& commands) {
    // ImGui wants EndChild even when the child reports that there is nothing to draw, so the early
    // return closes the panel too.
    if (!ui::begin_panel("##navigation-bar", min, size, COLOR_WINDOW)) {
        ImGui::EndChild();
        return;
    }
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 max = min + size;
    const float line = px(1);
    painter->AddRect(min, max, ui::col(COLOR_BORDER), 0.0f, 0, line);
    painter->AddRectFilled(min, ImVec2(max.x, min.y + line), ui::col(COLOR_BORDER));

    const float left = min.x + px(28);
    const float right = max.x - px(28);
    const float middle = std::round((min.y + max.y) * 0.5f);

    if (shows_cancel_link(app.page)) {
        const ImVec2 area(px(80), px(38));
        ImGui::SetCursorScreenPos(ImVec2(left, middle - std::round(area.y / 2)));
        if (ui::click_area("Отмена", area, {.name = "Отмена", .zone = Zone::NavCancel})) {
            open_cancel_dialog(app);
        }
        // Hover and rectangle are those of the last item, so they are read before another item
        // follows the click area.
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) ui::pointing_hand();
        const ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        ui::paint_text(painter, rect.GetCenter(), ui::Anchor::CenterCenter, "Отмена", 13,
                       ui::col(hovered ? COLOR_TEXT : COLOR_MUTED));
    }

    if (shows_busy_label(app.page)) {
        ui::paint_text(painter, ImVec2(right, middle), ui::Anchor::RightCenter, "…",
                       ui::BODY_TEXT_SIZE, ui::col(COLOR_MUTED));
        const ImVec2 busy = ui::text_size("…", ui::BODY_TEXT_SIZE);
        ui::accessible_text("…", ImRect(ImVec2(right - busy.x, middle - busy.y * 0.5f),
                                        ImVec2(right, middle + busy.y * 0.5f)));
    }

    // The page test comes first, so the free space and the folder are looked at on the Options
    // page alone.
    const bool blocked = app.page == WizardPage::Options &&
                         install_blocked(shown_free_space_mb(actions, app.folder_text), app.required_mb,
                                         folder_refusal(actions, app).has_value());
    // Buttons are laid from right to left: the first in the list stands at the right edge, and x
    // then moves left by its width and the spacing.
    float x = right;
    int index = 0;
    for (const NavButton& button : nav_buttons(app, blocked)) {
        const ui::ButtonLook look = nav_button_look(button.style, button.enabled, app.page);
        const ImVec2 button_size = ui::button_size(button.label, look);
        x -= button_size.x;
        ImGui::SetCursorScreenPos(ImVec2(x, middle - std::round(button_size.y / 2)));
        // The index keeps the ids apart even if two buttons carry the same label.
        ImGui::PushID(index++);
        // default_control looks for NavPrimary when no dialog is shown, so this zone is what lets
        // Enter reach the default button.
        const Zone zone = button.is_default ? Zone::NavPrimary : Zone::NavBack;
        if (ui::styled_button(std::string(button.label).c_str(), button.label, look, button.enabled, zone)) {
            press_nav_button(app, button.action, actions, commands);
        }
        ImGui::PopID();
        x -= ImGui::GetStyle().ItemSpacing.x + px(10);
    }
    ImGui::EndChild();
}

}  // namespace tamrik
