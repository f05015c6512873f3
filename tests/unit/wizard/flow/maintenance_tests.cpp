// Setup run again over its own installation: what Welcome says about it, and
// "Удалить", which hands the run to the installation's uninstaller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_test_support.h"
#include "wizard/flow/maintenance.h"

namespace tamrik {
namespace {

TEST(MaintenanceTest, WelcomeNamesTheInstalledVersionAndWhatGoingOnDoesToIt) {
    struct Case {
        // The version as it is listed for the installation. It may be missing or not readable as a
        // version, and both cases have a row.
        std::optional<std::string> installed;
        std::string first_line;
        std::string advice;
    };
    const Case table[] = {
        {"1.0.4", "Установлена версия 1.0.4 в папке",
         "Нажмите «Далее», чтобы обновить до версии 1.0.5; ваши данные сохранятся."},
        {"1.0.5", "Установлена версия 1.0.5 в папке", "Нажмите «Далее», чтобы переустановить; ваши данные сохранятся."},
        {"1.0.5.0", "Установлена версия 1.0.5.0 в папке",
         "Нажмите «Далее», чтобы переустановить; ваши данные сохранятся."},
        {"1.10", "Установлена версия 1.10 в папке",
         "Нажмите «Далее», чтобы заменить на версию 1.0.5; ваши данные сохранятся."},
        // Not a version this setup reads, or none listed: no figure is shown.
        {"beta", "Установлен в папке", "Нажмите «Далее», чтобы переустановить; ваши данные сохранятся."},
        {std::nullopt, "Установлен в папке", "Нажмите «Далее», чтобы переустановить; ваши данные сохранятся."},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.installed.value_or("(none)"));
        const InstalledProduct installed{"D:\\Games\\Velmora", c.installed};
        EXPECT_EQ(installed_product_text(installed), c.first_line);
        // The second argument is this setup's own version, fixed for the whole table, so the
        // installed version alone decides between updating, reinstalling and replacing.
        EXPECT_EQ(maintenance_advice(installed, "1.0.5"), c.advice);
    }
}

// Welcome as it looks when setup finds its product already installed. Filling app.installed is
// what brings the "Удалить" button to the page.
WizardApp welcome_over_installation() {
    WizardApp app = app_on(WizardPage::Welcome);
    app.installed = InstalledProduct{"D:\\Games\\Velmora", "1.0.4"};
    return app;
}

TEST(MaintenanceTest, WelcomeOffersRemovalOnlyWhereTheProductIsInstalled) {
    // Collects the labels in the bar's order. The views are used after the button list itself is
    // gone, so a label must refer to text that outlives the list.
    const auto labels = [](const WizardApp& app) {
        std::vector<std::string_view> found;
        for (const NavButton& button : nav_buttons(app, false)) found.push_back(button.label);
        return found;
    };
    EXPECT_EQ(labels(app_on(WizardPage::Welcome)), std::vector<std::string_view>{"Далее  »"});
    const WizardApp installed = welcome_over_installation();
    EXPECT_EQ(labels(installed), (std::vector<std::string_view>{"Далее  »", "Удалить"}));
    // Enter still goes on: removal is chosen on purpose.
    for (const NavButton& button : nav_buttons(installed, false))
        EXPECT_EQ(button.is_default, button.label == "Далее  »") << button.label;
    // Further on, nothing changes.
    WizardApp license = installed;
    // The installation is still set on this copy, so the missing "Удалить" is due to the page.
    license.page = WizardPage::License;
    license.license_accepted = true;
    EXPECT_EQ(labels(license), (std::vector<std::string_view>{"Далее  »", "«  Назад"}));
}

TEST(MaintenanceTest, RemoveStartsTheUninstallerClosesTheWindowAndTheRunEndsWithItsCode) {
    WizardApp app = welcome_over_installation();
    std::vector<std::string> asked_for;
    WizardActions actions;
    // Stands in for the real starter: it notes which folder it was asked about and hands back a
    // function that waits for the uninstaller and gives its exit code.
    actions.start_uninstaller = [&](const WizardApp& seen) -> std::expected<std::function<int()>, std::string> {
        asked_for.push_back(seen.installed->folder);
        // An unusual code, so that the check at the end can tell it from a default of zero.
        return [] { return 3; };
    };
    WindowCommands commands;
    // The action is looked up by label, so this also proves that an enabled "Удалить" on the bar
    // carries the removal action.
    press_nav_button(app, *button_action(app, "Удалить"), actions, commands);

    EXPECT_EQ(asked_for, std::vector<std::string>{"D:\\Games\\Velmora"});
    EXPECT_TRUE(commands.close);
    // Set together with the close command: the window is asked to close and is also allowed to,
    // without a confirmation in between.
    EXPECT_TRUE(app.close_allowed);
    EXPECT_EQ(app.page, WizardPage::Welcome);
    // Calling an empty std::function throws, so the test stops here if no waiting function was
    // stored.
    ASSERT_TRUE(app.wait_for_uninstaller);
    EXPECT_EQ(app.wait_for_uninstaller(), 3);
}

TEST(MaintenanceTest, AnUninstallerThatCannotStartIsReportedOnWelcomeAndNothingCloses) {
    WizardApp app = welcome_over_installation();
    WizardActions actions;
    int tries = 0;
    // The return type is spelled out because the two branches return different types, an error and
    // a function, which a lambda could not deduce. The first call fails and later ones succeed.
    actions.start_uninstaller = [&](const WizardApp&) -> std::expected<std::function<int()>, std::string> {
        if (++tries == 1) return std::unexpected("Не удалось запустить программу удаления: нет файла");
        return [] { return 0; };
    };
    WindowCommands commands;
    // On failure the reason goes to removal_error and nothing else moves: no close command, no
    // permission to close and no function to wait on, so the user stays on Welcome and can try
    // again.
    press_nav_button(app, NavAction::Remove, actions, commands);
    EXPECT_EQ(app.removal_error, "Не удалось запустить программу удаления: нет файла");
    EXPECT_FALSE(commands.close);
    EXPECT_FALSE(app.close_allowed);
    EXPECT_FALSE(app.wait_for_uninstaller);

    // A second press that starts it clears the error and closes.
    press_nav_button(app, NavAction::Remove, actions, commands);
    EXPECT_EQ(app.removal_error, std::nullopt);
    EXPECT_TRUE(commands.close);

    // Without an installation on the page the action does nothing.
    WizardApp fresh = app_on(WizardPage::Welcome);
    // A new set of commands, because the earlier one already has its close flag raised by the
    // successful press.
    WindowCommands untouched;
    press_nav_button(fresh, NavAction::Remove, actions, untouched);
    // Still two, so the starter was not called for an app without an installation.
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(untouched.close);
}

}  // namespace
}  // namespace tamrik
