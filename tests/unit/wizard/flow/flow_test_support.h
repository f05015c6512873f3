#pragma once
// What the flow's tests share: every flow header, a name for each page, and
// a WizardApp standing on a page.
#include <optional>
#include <string_view>

#include "wizard/flow/actions.h"
#include "wizard/flow/closing.h"
#include "wizard/flow/navigation.h"
#include "wizard/flow/page_steps.h"
#include "wizard/flow/questions.h"
#include "wizard/flow/window_fit.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

inline const char* page_name(WizardPage page) {
    switch (page) {
        case WizardPage::Welcome: return "Welcome";
        case WizardPage::License: return "License";
        case WizardPage::Options: return "Options";
        case WizardPage::Installing: return "Installing";
        case WizardPage::Finished: return "Finished";
        case WizardPage::Failed: return "Failed";
    }
    return "?";
}

inline constexpr WizardPage ALL_PAGES[] = {WizardPage::Welcome,    WizardPage::License,
                                           WizardPage::Options,    WizardPage::Installing,
                                           WizardPage::Finished,   WizardPage::Failed};

inline WizardApp app_on(WizardPage page) {
    WizardApp app;
    app.page = page;
    return app;
}

// The action of the enabled button with this label, as the bar offers it.
inline std::optional<NavAction> button_action(const WizardApp& app, std::string_view label,
                                              bool space_low = false) {
    for (const NavButton& button : nav_buttons(app, space_low)) {
        if (button.label == label && button.enabled) return button.action;
    }
    return std::nullopt;
}

}  // namespace tamrik
