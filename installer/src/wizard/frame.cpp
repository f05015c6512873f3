/*
 * Runs one wizard frame: window events and worker messages change the app state first, then the
 * window is laid out and drawn from that state. Requests to the window host collect in one
 * commands object that the steps share and the result returns. The page and the shown dialog
 * together identify the screen, at the start and again at the end of the control frame.
 */
#include "wizard/frame.h"

#include "wizard/flow/navigation.h"

#include <algorithm>

#include "embedded/assets.h"
#include "wizard/chrome/dialogs.h"
#include "wizard/chrome/navigation_bar.h"
#include "wizard/chrome/sidebar.h"
#include "wizard/chrome/title_bar.h"
#include "wizard/controls/control_registry.h"
#include "wizard/flow/closing.h"
#include "wizard/flow/page_steps.h"
#include "wizard/pages/page_area.h"
#include "wizard/widgets/theme.h"
#include "wizard/widgets/ui.h"
#include "wizard/worker/worker.h"

namespace tamrik {

FrameResult update(WizardApp& app, const FrameInput& input, const WizardActions& actions) {
    FrameResult result;
    WindowCommands& commands = result.commands;

    result.zoom = first_frame_fit(app, input.monitor, input.outer, input.inner, commands);
    guard_window_state(input.maximized, commands);
    if (input.close_requested) handle_close_request(app, commands);
    if (input.escape_pressed) handle_escape(app, commands);
    apply_worker_messages(app);
    // The effect runs after the worker's messages are applied, so it is decided on their outcome.
    run_effect(app, restart_closed_launcher(app), actions);
    // Taken after the steps above, since closing, Escape or a worker message may have changed the
    // page or the dialog.
    begin_control_frame({static_cast<int>(app.page), shown_dialog(app)});
    ui::register_image_bytes(ui::FAVICON_URI, favicon_png());
    apply_theme(ImGui::GetStyle(), ui::scale());

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float title_height = app.native_frame ? 0.0f : ui::px(34);
    const float nav_height = ui::px(64);
    const float sidebar_width = ui::px(220);
    // At scale 1 a 600 point high window leaves 600 - 34 - 64 = 502. The floor of 1 keeps the size
    // positive in a tiny window.
    const float middle_height = std::max(display.y - title_height - nav_height, 1.0f);

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin("##wizard", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoScrollWithMouse);
    // Behind the dialog nothing reacts, for the keyboard and screen readers too.
    ui::set_blocked(shown_dialog(app) != 0);
    if (!app.native_frame) {
        ui::set_zone(Zone::TitleBar);
        show_title_bar(app, ImVec2(display.x, title_height), commands);
    }
    ui::set_zone(Zone::NavPrimary);
    show_navigation_bar(app, ImVec2(0, display.y - nav_height), ImVec2(display.x, nav_height),
                        actions, commands);
    ui::set_zone(Zone::Sidebar);
    show_sidebar(app.page, ImVec2(0, title_height), ImVec2(sidebar_width, middle_height), actions);
    ui::set_zone(Zone::Page);
    show_page_area(app, actions, ImVec2(sidebar_width, title_height),
                   ImVec2(std::max(display.x - sidebar_width, 1.0f), middle_height));
    ImGui::End();

    show_question_dialog(app, actions);
    show_cancel_dialog(app, commands);
    // Page and dialog are read again here, because a button drawn in this frame may have changed
    // them.
    const bool focus_moved = end_control_frame({static_cast<int>(app.page), shown_dialog(app)},
                                               page_heading(app.page), is_result_page(app.page));
    // Repaints about 16 times a second without any input, so progress keeps moving. The focus case
    // below comes later on purpose: its 0 replaces the 60.
    if (app.page == WizardPage::Installing) commands.repaint_after_ms = 60;
    // A page the worker's message brought is drawn once; its focus shows in the next frame.
    if (focus_moved) commands.repaint_after_ms = 0;
    return result;
}

}  // namespace tamrik
