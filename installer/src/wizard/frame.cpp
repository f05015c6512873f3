#include "wizard/folder_check.h"
#include "wizard/frame.h"

#include <cmath>
#include <string>

#include "embedded/assets.h"
#include "setup/install_locations.h"
#include "common/product.h"
#include "wizard/free_space.h"
#include "wizard/install_facts.h"
#include "wizard/keyboard_nav.h"
#include "wizard/pages.h"
#include "wizard/site_link.h"
#include "wizard/theme.h"
#include "wizard/ui.h"

namespace tamrik {

namespace {

constexpr std::string_view CANCEL_POPUP = "##cancel-dialog";

// Panels and child areas: no padding, no scrolling of their own, and keyboard
// navigation that crosses them as if they were one window (Tab order is the
// order things are drawn in).
constexpr ImGuiWindowFlags PANEL_FLAGS = ImGuiWindowFlags_NoScrollbar |
                                         ImGuiWindowFlags_NoScrollWithMouse |
                                         ImGuiWindowFlags_NavFlattened;

float px(float points) { return std::round(ui::pt(points)); }

PremulRgba opaque(Rgb color) { return PremulRgba{color.r, color.g, color.b, 255}; }

// A premultiplied colour faded as a whole (the disabled look).
PremulRgba faded(PremulRgba color, float factor) {
    const auto scale = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * factor)); };
    return PremulRgba{scale(color.r), scale(color.g), scale(color.b), scale(color.a)};
}

// A panel: a child area at a fixed rectangle of the root window.
bool begin_panel(const char* id, ImVec2 min, ImVec2 size, Rgb fill,
                 ImGuiWindowFlags extra = ImGuiWindowFlags_None) {
    ImGui::SetCursorScreenPos(min);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ui::col(fill));
    const bool open = ImGui::BeginChild(id, size, false, PANEL_FLAGS | extra);
    ImGui::PopStyleColor();
    return open;
}

// A child area inside a panel that paints nothing of its own.
void begin_area(const char* id, ImVec2 min, ImVec2 max, ImGuiWindowFlags extra = 0) {
    ImGui::SetCursorScreenPos(min);
    ImGui::BeginChild(id, ImVec2(std::max(max.x - min.x, 1.0f), std::max(max.y - min.y, 1.0f)),
                      false, PANEL_FLAGS | ImGuiWindowFlags_NoBackground | extra);
}

struct ButtonLook {
    PremulRgba label_color;
    float label_size;
    std::optional<PremulRgba> fill;    // none: transparent
    std::optional<PremulRgba> border;  // none: no border (1 point wide otherwise)
    ImVec2 min_size;                   // points
    float rounding;                    // points
    float width = 0.0f;                // pixels; 0: from the label and the minimum size
};

// A button painted by the wizard: hover and press grow it by one point; while
// disabled it keeps its colours faded and does not react. A push button (or
// a link) for the keyboard and screen readers, named by its label.
bool styled_button(const char* id, std::string_view label, const ButtonLook& look, bool enabled,
                   std::optional<Zone> zone = std::nullopt, ControlRole role = ControlRole::PushButton,
                   std::string_view value = {}, bool is_default = false) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 text = ui::text_size(label, look.label_size);
    ImVec2 size(std::max(std::round(text.x + padding.x * 2), px(look.min_size.x)),
                std::max(std::round(text.y + padding.y * 2), px(look.min_size.y)));
    if (look.width > 0.0f) size.x = look.width;

    // A disabled button is painted only: no item, so it takes no focus and
    // does not react.
    bool clicked = false;
    bool hovered = false;
    bool held = false;
    if (enabled) {
        clicked = ImGui::InvisibleButton(id, size);
        hovered = ImGui::IsItemHovered();
        held = ImGui::IsItemActive();
    } else {
        ImGui::Dummy(size);
    }
    const bool pressed = ui::control({.role = role, .name = label, .enabled = enabled, .value = value,
                                      .is_default = is_default, .id = ImGui::GetID(id), .zone = zone});

    ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (enabled && (hovered || held)) rect.Expand(ui::pt(1.0f));
    const float alpha = enabled ? 1.0f : ImGui::GetStyle().DisabledAlpha;
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float rounding = ui::pt(look.rounding);
    if (look.fill) ui::fill_premultiplied(painter, rect.Min, rect.Max, faded(*look.fill, alpha), rounding);
    if (look.border) {
        ui::stroke_premultiplied(painter, rect.Min, rect.Max, faded(*look.border, alpha), rounding,
                                 ui::pt(1.0f));
    }
    ui::paint_text(painter, rect.GetCenter(), ui::Anchor::CenterCenter, label, look.label_size,
                   ui::col(faded(look.label_color, alpha)));
    if (enabled) {
        ui::focus_frame(look.rounding);
        if (hovered) ui::pointing_hand();
    }
    return (clicked || pressed) && enabled;
}

ButtonLook nav_button_look(ButtonStyle style, bool enabled, WizardPage page) {
    if (style == ButtonStyle::Primary) {
        ButtonLook look{opaque(COLOR_TEXT), 13, opaque(COLOR_ACCENT), std::nullopt, ImVec2(110, 38), 19};
        // The License page's Next waits for the acceptance box in muted colours.
        if (!enabled && page == WizardPage::License) {
            look.label_color = opaque(COLOR_MUTED);
            look.fill = multiply(COLOR_ACCENT, 0.25f);
        }
        return look;
    }
    return ButtonLook{opaque(COLOR_BODY), 13, std::nullopt, opaque(COLOR_BORDER), ImVec2(90, 38), 19};
}

void run_nav_effect(WizardApp& app, NavEffect effect, const WizardActions& actions) {
    switch (effect) {
        case NavEffect::None: break;
        case NavEffect::StartInstallation: actions.start_installation(app); break;
        case NavEffect::LaunchInstalledLauncher:
            if (app.installed_dir) actions.launch_installed_launcher(*app.installed_dir);
            break;
    }
}

void run_nav_action(WizardApp& app, NavAction action, const WizardActions& actions,
                    WindowCommands& commands) {
    NavEffect effect = apply_nav_action(app, action, commands);
    // "Установить" first asks what the chosen folder calls for.
    if (effect == NavEffect::StartInstallation && actions.questions_before_install)
        effect = ask_before_installing(app, actions.questions_before_install(app.folder_text));
    run_nav_effect(app, effect, actions);
}

void show_title_bar(WizardApp& app, ImVec2 size, WindowCommands& commands) {
    if (!begin_panel("##title-bar", ImVec2(0, 0), size, COLOR_WINDOW)) {
        ImGui::EndChild();
        return;
    }
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetWindowPos();
    const ImVec2 max = min + size;
    const float middle = (min.y + max.y) * 0.5f;
    painter->AddRectFilled(min, max, ui::col(COLOR_WINDOW));

    // Pressing anywhere left of the buttons starts moving the window. Sensed
    // by hand rather than as an item, so keyboard focus never stops there.
    const float buttons_left = max.x - px(88);
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
        ImGui::IsMouseHoveringRect(min, ImVec2(buttons_left, max.y))) {
        commands.start_drag = true;
    }

    const float icon_x = min.x + ui::pt(14);
    ui::paint_image(painter, ui::FAVICON_URI, ImVec2(icon_x - ui::pt(8), middle - ui::pt(8)),
                    ImVec2(icon_x + ui::pt(8), middle + ui::pt(8)));
    ui::paint_text(painter, ImVec2(min.x + ui::pt(30), middle), ui::Anchor::LeftCenter,
                   SETUP_TITLE, 11.5f, ui::col(COLOR_BODY));
    const ImVec2 title_size = ui::text_size(SETUP_TITLE, 11.5f);
    ui::accessible_text(SETUP_TITLE, ImRect(ImVec2(min.x + ui::pt(30), middle - title_size.y * 0.5f),
                                             ImVec2(min.x + ui::pt(30) + title_size.x,
                                                    middle + title_size.y * 0.5f)));

    const ImVec2 button_size(max.x - buttons_left - px(44), size.y);
    ImGui::SetCursorScreenPos(ImVec2(buttons_left, min.y));
    const bool minimize = ui::click_area("##minimize", button_size, {.name = "Свернуть"});
    const bool minimize_hovered = ImGui::IsItemHovered();
    ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // White at a tenth of cover: read as premultiplied bytes, (255,255,255,24)
    // would add full white and hide the glyph.
    if (minimize_hovered) painter->AddRectFilled(rect.Min, rect.Max, ui::rgba(255, 255, 255, 24));
    ImVec2 c = rect.GetCenter();
    painter->AddLine(ImVec2(c.x - ui::pt(6), c.y + ui::pt(0.5f)), ImVec2(c.x + ui::pt(6), c.y + ui::pt(0.5f)),
                     ui::col(minimize_hovered ? COLOR_TEXT : COLOR_MUTED), ui::pt(1.2f));
    if (minimize) commands.minimize = true;

    ImGui::SetCursorScreenPos(ImVec2(max.x - px(44), min.y));
    const bool close = ui::click_area("##close", ImVec2(px(44), size.y), {.name = "Закрыть"});
    const bool close_hovered = ImGui::IsItemHovered();
    rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (close_hovered) ui::fill_premultiplied(painter, rect.Min, rect.Max, {192, 42, 42, 224});
    c = rect.GetCenter();
    const float d = ui::pt(5.5f);
    const ImU32 glyph = ui::col(close_hovered ? COLOR_TEXT : COLOR_MUTED);
    painter->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), glyph, ui::pt(1.3f));
    painter->AddLine(ImVec2(c.x + d, c.y - d), ImVec2(c.x - d, c.y + d), glyph, ui::pt(1.3f));
    if (close) request_close(app, commands);

    // The panel's separator along its bottom edge.
    painter->AddRectFilled(ImVec2(min.x, max.y - px(1)), max, ui::col(COLOR_BORDER));
    ImGui::EndChild();
}

void show_navigation_bar(WizardApp& app, ImVec2 min, ImVec2 size, const WizardActions& actions,
                         WindowCommands& commands) {
    if (!begin_panel("##navigation-bar", min, size, COLOR_WINDOW)) {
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

    // Too little space, or a folder nothing may be installed into.
    const bool install_blocked = app.page == WizardPage::Options &&
                                 (space_is_low(shown_free_space_mb(app.folder_text), app.required_mb) ||
                                  folder_text_is_refused(app.folder_text));
    float x = right;
    int index = 0;
    for (const NavButton& button : nav_buttons(app, install_blocked)) {
        const ButtonLook look = nav_button_look(button.style, button.enabled, app.page);
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        const ImVec2 text = ui::text_size(button.label, look.label_size);
        const float width = std::max(std::round(text.x + padding.x * 2), px(look.min_size.x));
        const float height = std::max(std::round(text.y + padding.y * 2), px(look.min_size.y));
        x -= width;
        ImGui::SetCursorScreenPos(ImVec2(x, middle - std::round(height / 2)));
        ImGui::PushID(index++);
        const Zone zone = button.is_default ? Zone::NavPrimary : Zone::NavBack;
        if (styled_button(std::string(button.label).c_str(), button.label, look, button.enabled, zone)) {
            run_nav_action(app, button.action, actions, commands);
        }
        ImGui::PopID();
        x -= ImGui::GetStyle().ItemSpacing.x + px(10);
    }
    ImGui::EndChild();
}

void show_step_row(WizardPage page, int step) {
    const StepState state = step_state(page, step);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float row_height = px(22);
    const ImVec2 start = ImGui::GetCursorScreenPos();

    ImGui::Dummy(ImVec2(px(22), row_height));
    const ImVec2 c = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()).GetCenter();
    ImU32 circle = ui::rgba(43, 51, 71, 80);
    if (state == StepState::Current) circle = ui::col(COLOR_ACCENT_LIGHT);
    if (state == StepState::Done) circle = ui::col(multiply(COLOR_ACCENT, 0.55f));
    painter->AddCircleFilled(c, ui::pt(11), circle, 32);
    if (state == StepState::Done) {
        const ImVec2 points[] = {ImVec2(c.x - ui::pt(4.5f), c.y + ui::pt(0.5f)),
                                 ImVec2(c.x - ui::pt(1), c.y + ui::pt(4)),
                                 ImVec2(c.x + ui::pt(4.5f), c.y - ui::pt(3.5f))};
        painter->AddPolyline(points, 3, ui::col(COLOR_TEXT), ImDrawFlags_None, ui::pt(1.8f));
    } else {
        ui::paint_text(painter, c, ui::Anchor::CenterCenter, std::to_string(step + 1), 11,
                       ui::col(state == StepState::Current ? COLOR_TEXT : COLOR_MUTED));
    }

    Rgb label = COLOR_MUTED;
    if (state == StepState::Current) label = COLOR_TEXT;
    if (state == StepState::Done) label = COLOR_BODY;
    const float text_height = ui::text_size(STEP_LABELS[step], 12).y;
    ui::row_gap(8);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x,
                                     start.y + std::round((row_height - text_height) / 2)));
    {
        ui::UnlistedTexts step_label;
        ui::label(STEP_LABELS[step], 12, label);
    }
    // The circle's look, put in words.
    std::string_view spoken_state;
    if (state == StepState::Current) spoken_state = "текущий шаг";
    if (state == StepState::Done) spoken_state = "пройден";
    ui::accessible_text(STEP_LABELS[step], ImRect(start, ImGui::GetItemRectMax()), spoken_state);
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + row_height + ImGui::GetStyle().ItemSpacing.y));
}

void show_sidebar(WizardPage page, ImVec2 min, ImVec2 size) {
    if (!begin_panel("##sidebar", min, size, COLOR_SIDEBAR)) {
        ImGui::EndChild();
        return;
    }
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 max = min + size;
    ui::paint_vertical_gradient(painter, min, max, ui::col(COLOR_SIDEBAR), ui::col(Rgb{13, 10, 22}));
    painter->AddRectFilled(ImVec2(max.x - px(1), min.y), max, ui::col(multiply(COLOR_BORDER, 0.6f)));

    begin_area("##steps", ImVec2(min.x + px(22), min.y + px(26)),
               ImVec2(max.x - px(22), max.y - px(96)));
    ui::label("Вельмора", 15, COLOR_TEXT);
    ui::label("Лаунчер", 15, COLOR_TEXT);
    static const std::string version_label = std::string("v").append(PRODUCT_VERSION);
    ui::label(version_label, 11, COLOR_MUTED);
    ui::gap(14);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(
        at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + px(1)),
        ui::col(multiply(COLOR_BORDER, 0.6f)));
    ui::gap(16);
    for (int step = 0; step < static_cast<int>(STEP_LABELS.size()); ++step) {
        show_step_row(page, step);
        ui::gap(6);
    }
    ImGui::EndChild();

    begin_area("##footer", ImVec2(min.x + px(16), max.y - px(92)),
               ImVec2(max.x - px(16), max.y - px(14)));
    const ButtonLook site{opaque(COLOR_TEXT), 12, opaque(COLOR_ACCENT), std::nullopt, ImVec2(0, 36), 18,
                          ImGui::GetContentRegionAvail().x};
    ImGui::SetCursorScreenPos(ImGui::GetCursorScreenPos());
    if (styled_button("##site", PRODUCT_SITE_HOST, site, true, std::nullopt, ControlRole::Link,
                      PRODUCT_SITE_URL)) {
        open_product_site();
    }
    ui::gap(10);
    ImGui::EndChild();

    // The panel's own separator line on its right edge.
    painter->AddRectFilled(ImVec2(max.x - px(1), min.y), max, ui::col(COLOR_BORDER));
    ImGui::EndChild();
}

void show_central_panel(WizardApp& app, ImVec2 min, ImVec2 size) {
    if (!begin_panel("##central", min, size, COLOR_WINDOW)) {
        ImGui::EndChild();
        return;
    }
    const ImVec2 max = min + size;
    ImGui::SetCursorScreenPos(ImVec2(min.x + px(32), min.y + px(18)));
    const ImVec2 area(std::max(max.x - px(28) - (min.x + px(32)), 1.0f),
                      std::max(max.y - px(4) - (min.y + px(18)), 1.0f));
    // The page scrolls vertically when it is taller than the area.
    ImGui::BeginChild("##page", area, false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NavFlattened);
    show_page_body(app);
    ImGui::EndChild();
    ImGui::EndChild();
}

struct DialogButton {
    std::string_view label;
    ButtonLook look;
    bool is_default = false;  // the focus and Enter start here
};

// A modal box in the window's centre over a backdrop that blocks everything
// behind it: a title, a wrapped text and a row of buttons; a dialog with its
// children for screen readers. Gives the index of the button pressed in this
// frame. While `open` is false the toolkit's popup is closed.
std::optional<std::size_t> show_modal_dialog(const char* popup, bool open, std::string_view title,
                                             std::string_view text, float width_pt,
                                             std::initializer_list<DialogButton> buttons) {
    const bool shown = ImGui::IsPopupOpen(popup);
    if (open && !shown) ImGui::OpenPopup(popup);
    if (!open && !shown) return std::nullopt;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowContentSize(ImVec2(px(width_pt), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px(24), px(24)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui::pt(12));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, ui::pt(1));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ui::col(COLOR_SURFACE));
    ImGui::PushStyleColor(ImGuiCol_Border, ui::col(COLOR_BORDER));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    std::optional<std::size_t> pressed;
    if (ImGui::BeginPopupModal(popup, nullptr, flags)) {
        // The backdrop is there at once: the toolkit would fade it in over
        // frames that an idle window never draws.
        GImGui->DimBgRatio = 1.0f;
        if (!open) {
            ImGui::CloseCurrentPopup();
        } else {
            ui::begin_dialog(title, ImGui::GetCurrentWindow()->ID);
            ui::label(title, 16, COLOR_TEXT);
            ui::gap(8);
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(width_pt));
            ui::note_text(text, 12);
            ImGui::PushFont(ui::font(12));
            ImGui::PushStyleColor(ImGuiCol_Text, ui::col(COLOR_MUTED));
            ImGui::TextUnformatted(text.data(), text.data() + text.size());
            ImGui::PopStyleColor();
            ImGui::PopFont();
            ImGui::PopTextWrapPos();
            ui::accessible_text(text, ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()));
            ui::gap(18);
            std::size_t index = 0;
            for (const DialogButton& button : buttons) {
                if (index > 0) ui::row_gap(8);
                const std::string id(button.label);
                if (styled_button(id.c_str(), button.label, button.look, true, std::nullopt,
                                  ControlRole::PushButton, {}, button.is_default)) {
                    pressed = index;
                }
                ++index;
            }
            ImGuiWindow* dialog = ImGui::GetCurrentWindow();
            ui::end_dialog(ImRect(dialog->Pos, dialog->Pos + dialog->Size));
        }
        ImGui::EndPopup();
    }
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    return pressed;
}

void show_cancel_dialog(WizardApp& app, WindowCommands& commands) {
    const ButtonLook keep{opaque(COLOR_BODY), 12, std::nullopt, opaque(COLOR_BORDER), ImVec2(160, 34), 18};
    const ButtonLook abort{opaque(COLOR_TEXT), 12, opaque(COLOR_DANGER), std::nullopt, ImVec2(110, 34), 18};
    const auto pressed = show_modal_dialog(CANCEL_POPUP.data(), app.confirm_open, "Прервать установку?",
                                           "Вельмора Лаунчер не будет установлен. Вы уверены?", 320,
                                           {{"Продолжить установку", keep}, {"Отменить", abort}});
    if (pressed == 0u) continue_installation(app);
    if (pressed == 1u) abort_installation(app, commands);
}

// A question before installing. "Нет" holds the focus, as the cancel
// dialog's "Продолжить установку" does: the question is there to stop an
// installation the user may not have meant, so Enter pressed out of habit
// (it also presses "Установить" from the folder field) changes nothing.
void show_question_dialog(WizardApp& app, const WizardActions& actions) {
    const bool open = question_shown(app);
    const InstallQuestion question = open ? app.questions.front() : InstallQuestion{};
    const ButtonLook yes{opaque(COLOR_TEXT), 12, opaque(COLOR_ACCENT), std::nullopt, ImVec2(110, 34), 18};
    const ButtonLook no{opaque(COLOR_BODY), 12, std::nullopt, opaque(COLOR_BORDER), ImVec2(110, 34), 18};
    // Each kind of question is a dialog of its own, so a screen reader hears
    // the second as a new dialog rather than a changed text. Both are drawn
    // every frame, so the one not asked is drawn closed: the toolkit keeps a
    // modal on its popup stack until then.
    std::optional<std::size_t> pressed;
    for (const auto kind : {InstallQuestionKind::SecondFolder, InstallQuestionKind::NonEmptyFolder}) {
        const char* popup =
            kind == InstallQuestionKind::SecondFolder ? "##second-folder-question" : "##non-empty-folder-question";
        const auto answer = show_modal_dialog(popup, open && question.kind == kind, question.title, question.text, 400,
                                              {{QUESTION_YES, yes}, {QUESTION_NO, no, true}});
        if (answer) pressed = answer;
    }
    if (pressed) {
        run_nav_effect(app, answer_question(app, *pressed == 0), actions);
    }
}

// Which dialog the focus follows (FocusScene): none, the cancel dialog, or
// one number per kind of question.
int shown_dialog(const WizardApp& app) {
    if (app.confirm_open) return 1;
    if (question_shown(app)) return 2 + static_cast<int>(app.questions.front().kind);
    return 0;
}

}  // namespace

WizardActions product_actions() {
    return WizardActions{
        [](WizardApp& app) { start_installation(app); },
        [](const std::string& installed_dir) { launch_installed_launcher(installed_dir); },
        [](const std::string& folder_text) { return product_install_questions(folder_text); },
    };
}

FrameResult update(WizardApp& app, const FrameInput& input, const WizardActions& actions) {
    FrameResult result;
    WindowCommands& commands = result.commands;

    result.zoom = first_frame_fit(app, input.monitor, input.outer, input.inner, commands);
    guard_window_state(input.maximized, input.fullscreen, commands);
    if (input.close_requested) handle_close_request(app, commands);
    if (input.escape_pressed) handle_escape(app, commands);
    apply_worker_messages(app);
    begin_control_frame({static_cast<int>(app.page), shown_dialog(app)});
    ui::register_image_bytes(ui::FAVICON_URI, favicon_png());
    apply_theme(ImGui::GetStyle(), ui::scale());

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float title_height = app.native_frame ? 0.0f : px(34);
    const float nav_height = px(64);
    const float sidebar_width = px(220);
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
    show_sidebar(app.page, ImVec2(0, title_height), ImVec2(sidebar_width, middle_height));
    ui::set_zone(Zone::Page);
    show_central_panel(app, ImVec2(sidebar_width, title_height),
                       ImVec2(std::max(display.x - sidebar_width, 1.0f), middle_height));
    ImGui::End();

    show_question_dialog(app, actions);
    show_cancel_dialog(app, commands);
    const bool focus_moved = end_control_frame({static_cast<int>(app.page), shown_dialog(app)},
                                               page_heading(app.page), is_result_page(app.page));
    if (app.page == WizardPage::Installing) commands.repaint_after_ms = 60;
    // A page the worker's message brought is drawn once; its focus shows in the next frame.
    if (focus_moved) commands.repaint_after_ms = 0;
    return result;
}

}  // namespace tamrik
