/*
 * Draws the wizard's first page from top to bottom, reading the wizard state without changing it.
 * The logo, heading, product row and version badge are shown in either case. The part between the
 * last two depends on app.installed: when set, it describes the existing installation and the
 * choices it leaves; otherwise it is a short invitation to go on.
 */
#include <string>

#include "common/product.h"
#include "wizard/flow/maintenance.h"
#include "wizard/flow/page_steps.h"
#include "wizard/controls/control_registry.h"
#include "wizard/pages/page_bodies.h"
#include "wizard/pages/page_widgets.h"

namespace tamrik {

namespace {

using page::px;

void show_logo_tile() {
    ImGui::Dummy(px(56, 56));
    const ImRect tile(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImDrawList* painter = ImGui::GetWindowDrawList();
    painter->AddRectFilled(tile.Min, tile.Max, ui::col(COLOR_ACCENT_DARK), ui::pt(12));
    const ImVec2 rim(ui::pt(1.5f), ui::pt(1.5f));
    // Covers all of the darker tile but a 1.5-point edge, which stays visible as the rim.
    painter->AddRectFilled(tile.Min + rim, tile.Max - rim, ui::col(COLOR_ACCENT), ui::pt(11));
    const ImVec2 inset(ui::pt(8), ui::pt(8));
    ui::paint_image(painter, ui::FAVICON_URI, tile.Min + inset, tile.Max - inset);
}

// "в установщик " and the product name side by side; the name moves to the
// next line when the page is too narrow for both.
void show_product_row() {
    constexpr std::string_view lead = "в установщик ";
    const ImVec2 lead_size = ui::text_size(lead, 14);
    const ImVec2 name_size = ui::text_size(PRODUCT_NAME, 14);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    ui::label(lead, 14, COLOR_MUTED);
    // After the first label the cursor is already on the next line, so the available width is that
    // of a whole line and is compared with both parts. With 8 pixels of spacing, parts of 100 and
    // 120 need 228; on a narrower page SameLine is skipped and the name stays below.
    if (lead_size.x + spacing + name_size.x <= ImGui::GetContentRegionAvail().x) ImGui::SameLine();
    ui::label(PRODUCT_NAME, 14, COLOR_ACCENT_LIGHT);
}

void show_version_badge() {
    const std::string text = "Версия " + std::string(PRODUCT_VERSION);
    const ImVec2 margin = px(14, 5);
    const ImVec2 text_size = ui::text_size(text, 11);
    // The margin counts on both sides: at scale 1, text of 70 by 13 pixels reserves 98 by 23, and
    // is then painted one margin in from the corner.
    ImGui::Dummy(text_size + margin * 2);
    const ImRect badge(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImDrawList* painter = ImGui::GetWindowDrawList();
    ui::fill_premultiplied(painter, badge.Min, badge.Max, multiply(COLOR_ACCENT, 0.15f), ui::pt(12));
    ui::paint_text(painter, badge.Min + margin, ui::Anchor::LeftTop, text, 11,
                   ui::col(COLOR_ACCENT_LIGHT));
    ui::accessible_text(text, badge);
}

// Setup run again: what is installed where, and what "Далее" and "Удалить" do.
void show_installed_product(const WizardApp& app) {
    // Dereferenced without a check here, so call this only when app.installed is set, as
    // show_welcome_page does.
    const InstalledProduct& installed = *app.installed;
    ui::label(installed_product_text(installed), 12, COLOR_MUTED);
    ui::gap(2);
    ui::label_wrapped(installed.folder, 12, COLOR_ACCENT_LIGHT);
    ui::gap(8);
    ui::label_wrapped(maintenance_advice(installed, PRODUCT_VERSION), 12, COLOR_MUTED);
    ui::label_wrapped(REMOVE_ADVICE, 12, COLOR_MUTED);
    // A removal error is added below the advice, which stays visible.
    if (app.removal_error) {
        ui::gap(8);
        ui::label_wrapped(*app.removal_error, 12, COLOR_ERROR_TEXT);
    }
}

}  // namespace

void show_welcome_page(const WizardApp& app) {
    show_logo_tile();
    ui::gap(18);
    ui::label(WELCOME_HEADING, 24, COLOR_TEXT);
    ui::gap(4);
    show_product_row();
    ui::gap(12);
    if (app.installed) {
        show_installed_product(app);
    } else {
        ui::label("Нажмите «Далее», чтобы начать установку.\nПроцесс займёт меньше минуты.", 12,
                  COLOR_MUTED);
    }
    ui::gap(14);
    show_version_badge();
}

}  // namespace tamrik
