/*
 * Derives headings and sidebar marks from the current page alone. The page becomes a step index,
 * and each step's state follows from comparing its own index with that one.
 */
#include "wizard/flow/page_steps.h"

namespace tamrik {

std::string_view page_heading(WizardPage page) {
    switch (page) {
        case WizardPage::Welcome: return WELCOME_HEADING;
        case WizardPage::License: return LICENSE_HEADING;
        case WizardPage::Options: return OPTIONS_HEADING;
        case WizardPage::Installing: return INSTALLING_HEADING;
        case WizardPage::Finished: return FINISHED_HEADING;
        case WizardPage::Failed: return FAILED_HEADING;
    }
    return {};
}

bool is_result_page(WizardPage page) {
    return page == WizardPage::Finished || page == WizardPage::Failed;
}

int current_step_index(WizardPage page) {
    switch (page) {
        case WizardPage::Welcome: return 0;
        case WizardPage::License: return 1;
        case WizardPage::Options: return 2;
        case WizardPage::Installing: return 3;
        case WizardPage::Finished:
        // Both outcomes share the last step, so a failed installation also marks the earlier four
        // as done.
        case WizardPage::Failed: return 4;
    }
    return 0;
}

StepState step_state(WizardPage page, int step) {
    const int current = current_step_index(page);
    // On Options the current index is 2: steps 0 and 1 are Done, 2 is Current, 3 and 4 are Future.
    if (step == current) return StepState::Current;
    return step < current ? StepState::Done : StepState::Future;
}

}  // namespace tamrik
