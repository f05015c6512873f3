// Stand-ins until the page bodies and the launch are built: each page shows
// its title (the License page also its acceptance box, so the flow can be
// walked). Delete this file when the pages define these functions.
#include "wizard/pages.h"
#include "wizard/ui.h"

namespace tamrik {

void show_page_body(WizardApp& app) {
    const char* title = "";
    switch (app.page) {
        case WizardPage::Welcome: title = "Добро пожаловать"; break;
        case WizardPage::License: title = "Лицензионное соглашение"; break;
        case WizardPage::Options: title = "Параметры установки"; break;
        case WizardPage::Installing: title = "Устанавливаю…"; break;
        case WizardPage::Finished: title = "Установка завершена!"; break;
        case WizardPage::Failed: title = "Установка не удалась"; break;
    }
    ui::label(title, 20, COLOR_TEXT);
    if (app.page == WizardPage::License) {
        ImGui::Checkbox("Я прочитал и принимаю условия лицензии", &app.license_accepted);
    }
}

void launch_installed_launcher(const std::string&) {}

// Until worker.cpp defines the one-argument form: shows the Installing page only.
void start_installation(WizardApp& app) { app.page = WizardPage::Installing; }

}  // namespace tamrik
