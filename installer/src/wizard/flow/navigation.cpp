#include "wizard/flow/navigation.h"

#include "engine/install_locations.h"
#include "wizard/flow/closing.h"
#include "wizard/flow/questions.h"

namespace tamrik {

bool shows_cancel_link(WizardPage page) {
    return page == WizardPage::Welcome || page == WizardPage::License ||
           page == WizardPage::Options;
}

bool shows_busy_label(WizardPage page) { return page == WizardPage::Installing; }

bool install_blocked(std::optional<std::uint64_t> free_mb, std::uint64_t required_mb, bool folder_refused) {
    return space_is_low(free_mb, required_mb) || folder_refused;
}

std::vector<NavButton> nav_buttons(const WizardApp& app, bool install_blocked) {
    constexpr std::string_view NEXT = "Далее  »";
    constexpr std::string_view BACK = "«  Назад";
    switch (app.page) {
        case WizardPage::Welcome:
            // Setup run again over its installation may also take it away.
            if (app.installed)
                return {{NEXT, ButtonStyle::Primary, true, NavAction::ToLicense, true},
                        {REMOVE_BUTTON, ButtonStyle::Secondary, true, NavAction::Remove, false}};
            return {{NEXT, ButtonStyle::Primary, true, NavAction::ToLicense, true}};
        case WizardPage::License:
            return {{NEXT, ButtonStyle::Primary, app.license_accepted, NavAction::ToOptions, true},
                    {BACK, ButtonStyle::Secondary, true, NavAction::ToWelcome, false}};
        case WizardPage::Options:
            return {{"Установить", ButtonStyle::Primary, !install_blocked, NavAction::Install, true},
                    {BACK, ButtonStyle::Secondary, true, NavAction::ToLicense, false}};
        case WizardPage::Installing:
            return {};
        case WizardPage::Finished:
            return {{"Готово", ButtonStyle::Primary, true, NavAction::Finish, true}};
        case WizardPage::Failed:
            // Enter closes, as the bar's rightmost button; going back to the
            // options is a choice made on purpose.
            // Where another try can succeed (a program let the files go,
            // another installation ended), it runs with the same options.
            if (can_succeed_on_retry(app.failure_kind))
                return {{"Закрыть", ButtonStyle::Secondary, true, NavAction::Close, true},
                        {"Повторить", ButtonStyle::Primary, true, NavAction::Retry, false},
                        {"«  Изменить", ButtonStyle::Secondary, true, NavAction::EditOptions, false}};
            return {{"Закрыть", ButtonStyle::Secondary, true, NavAction::Close, true},
                    {"«  Изменить", ButtonStyle::Primary, true, NavAction::EditOptions, false}};
    }
    return {};
}

NavEffect apply_nav_action(WizardApp& app, NavAction action, WindowCommands& commands) {
    switch (action) {
        case NavAction::ToWelcome: app.page = WizardPage::Welcome; break;
        case NavAction::ToLicense: app.page = WizardPage::License; break;
        case NavAction::ToOptions:
            // A disabled button cannot act; keep the rule here as well.
            if (app.license_accepted) app.page = WizardPage::Options;
            break;
        case NavAction::Install: return NavEffect::StartInstallation;
        case NavAction::Finish: {
            const bool launch = app.launch_after_finish && app.installed_dir.has_value();
            close_window(app, commands);
            return launch ? NavEffect::LaunchInstalledLauncher : NavEffect::None;
        }
        case NavAction::Close: close_window(app, commands); break;
        case NavAction::EditOptions:
            app.error_text.reset();
            app.page = WizardPage::Options;
            break;
        case NavAction::Retry:
            app.error_text.reset();
            return NavEffect::StartInstallation;
        case NavAction::Remove: break;  // runs through the actions (press_nav_button)
    }
    return NavEffect::None;
}

namespace {

// The uninstaller asks its own question and reports in its own boxes: the
// wizard steps aside and ends with its exit code. When it cannot start,
// Welcome says why and nothing else changes.
void start_removal(WizardApp& app, const WizardActions& actions, WindowCommands& commands) {
    if (!app.installed || !actions.start_uninstaller) return;
    auto started = actions.start_uninstaller(app);
    if (!started) {
        app.removal_error = started.error();
        return;
    }
    app.removal_error.reset();
    app.wait_for_uninstaller = std::move(*started);
    close_window(app, commands);
}

}  // namespace

void press_nav_button(WizardApp& app, NavAction action, const WizardActions& actions,
                      WindowCommands& commands) {
    if (action == NavAction::Remove) {
        start_removal(app, actions, commands);
        return;
    }
    NavEffect effect = apply_nav_action(app, action, commands);
    // A retry keeps the answers given for the first try.
    if (effect == NavEffect::StartInstallation && action == NavAction::Install && actions.questions_before_install)
        effect = ask_before_installing(app, actions.questions_before_install(app));
    run_effect(app, effect, actions);
}

NavEffect restart_closed_launcher(WizardApp& app) {
    if (app.page != WizardPage::Finished || !app.close_apps || app.launcher_restarted) return NavEffect::None;
    app.launcher_restarted = true;
    app.launch_after_finish = false;
    return NavEffect::LaunchInstalledLauncher;
}

}  // namespace tamrik
