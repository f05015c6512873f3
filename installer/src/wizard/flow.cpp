/*
 * Decides what the wizard does next and hands the outcome back as data: changes to WizardApp,
 * flags in WindowCommands, and a NavEffect for the caller to run. A navigation button carries the
 * NavAction that apply_nav_action later turns into a page change, a close or an effect. Pending
 * questions form a queue in app.questions: ask_before_installing fills it and answer_question
 * drains it until the last yes yields StartInstallation. The wizard's own close passes the rules
 * because close_window sets close_allowed before the resulting request reaches
 * handle_close_request.
 */
#include "wizard/flow.h"

#include <algorithm>
#include <utility>

#include "common/run_log.h"

namespace tamrik {

namespace {

bool is_final(WizardPage page) {
    return page == WizardPage::Finished || page == WizardPage::Failed;
}

// Both assignments are needed: the close command comes back as a close request, which
// handle_close_request would cancel on a page such as Options if close_allowed were not already
// set.
void close_window(WizardApp& app, WindowCommands& commands) {
    app.close_allowed = true;
    commands.close = true;
}

}  // namespace

void request_close(WizardApp& app, WindowCommands& commands) {
    if (is_final(app.page)) {
        close_window(app, commands);
    } else if (app.page != WizardPage::Installing) {
        // Pending questions are dropped before the dialog opens, so dismissing the dialog returns
        // to the bare page and not to a half-answered queue.
        app.questions.clear();
        app.confirm_open = true;
    }
    // Installing: the worker must finish; nothing closes the window.
}

void handle_close_request(WizardApp& app, WindowCommands& commands) {
    if (app.close_allowed || is_final(app.page)) return;  // the request passes
    commands.cancel_close = true;
    // While Installing, the request is refused and nothing else changes: no dialog opens over the
    // running work.
    if (app.page != WizardPage::Installing) {
        // Closing while a question is open answers it "Нет" and asks whether to leave.
        answer_question(app, false);
        app.confirm_open = true;
    }
}

void handle_escape(WizardApp& app, WindowCommands& commands) {
    // One press undoes one layer: the cancel dialog first, then a shown question. Only with
    // neither open does Escape count as a wish to close.
    if (app.confirm_open) {
        app.confirm_open = false;
    } else if (question_shown(app)) {
        answer_question(app, false);
    } else {
        request_close(app, commands);
    }
}

bool shows_cancel_link(WizardPage page) {
    return page == WizardPage::Welcome || page == WizardPage::License ||
           page == WizardPage::Options;
}

bool shows_busy_label(WizardPage page) { return page == WizardPage::Installing; }

std::vector<NavButton> nav_buttons(const WizardApp& app, bool install_blocked) {
    constexpr std::string_view NEXT = "Далее  »";
    constexpr std::string_view BACK = "«  Назад";
    switch (app.page) {
        case WizardPage::Welcome:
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
            // A launch needs both the flag and a known folder; with either missing the window
            // still closes, but the caller gets None.
            const bool launch = app.launch_after_finish && app.installed_dir.has_value();
            close_window(app, commands);
            return launch ? NavEffect::LaunchInstalledLauncher : NavEffect::None;
        }
        case NavAction::Close: close_window(app, commands); break;
        case NavAction::EditOptions:
            // The failure text belongs to the run that is over, so it is dropped before the
            // Options page is shown again.
            app.error_text.reset();
            app.page = WizardPage::Options;
            break;
    }
    return NavEffect::None;
}

void open_cancel_dialog(WizardApp& app) { app.confirm_open = true; }

void continue_installation(WizardApp& app) { app.confirm_open = false; }

void abort_installation(WizardApp& app, WindowCommands& commands) { close_window(app, commands); }

// The new list replaces whatever was still queued, so answers always apply to the latest set.
NavEffect ask_before_installing(WizardApp& app, std::vector<InstallQuestion> questions) {
    app.questions = std::move(questions);
    return app.questions.empty() ? NavEffect::StartInstallation : NavEffect::None;
}

// With three questions, two yes answers each remove the front one and return None; the third
// empties the queue and returns StartInstallation. A no at any point clears the rest, so no later
// yes can start the installation from them.
NavEffect answer_question(WizardApp& app, bool yes) {
    // handle_close_request calls this without checking for a question, so an empty queue must
    // change nothing and must not report StartInstallation.
    if (app.questions.empty()) return NavEffect::None;
    // What the user was asked and answered belongs in the log beside what followed.
    const InstallQuestion& asked = app.questions.front();
    // Logged before the queue changes: `asked` refers to its first element, which clear() and
    // erase() destroy.
    log_info("wizard question: " + asked.title + " " + asked.text + " — answer: " +
             std::string(yes ? QUESTION_YES : QUESTION_NO));
    if (!yes) {
        app.questions.clear();
        return NavEffect::None;
    }
    app.questions.erase(app.questions.begin());
    return app.questions.empty() ? NavEffect::StartInstallation : NavEffect::None;
}

bool question_shown(const WizardApp& app) { return !app.questions.empty(); }

int wizard_exit_code(WizardPage page) {
    switch (page) {
        case WizardPage::Finished: return WIZARD_EXIT_INSTALLED;
        case WizardPage::Failed: return WIZARD_EXIT_FAILED;
        default: return WIZARD_EXIT_CANCELLED;
    }
}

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

bool is_result_page(WizardPage page) { return is_final(page); }

int current_step_index(WizardPage page) {
    switch (page) {
        case WizardPage::Welcome: return 0;
        case WizardPage::License: return 1;
        case WizardPage::Options: return 2;
        case WizardPage::Installing: return 3;
        case WizardPage::Finished:
        case WizardPage::Failed: return 4;
    }
    return 0;
}

// On Options (index 2), steps 0 and 1 are Done, 2 is Current, 3 and 4 are Future. On Finished or
// Failed the last step is Current, not Done.
StepState step_state(WizardPage page, int step) {
    const int current = current_step_index(page);
    if (step == current) return StepState::Current;
    return step < current ? StepState::Done : StepState::Future;
}

// The tighter side decides, after 72 points are taken off the height. For 800 x 480: 800/720 is
// 1.11 and 408/540 is about 0.756, so the zoom is 0.756. The inner max keeps the height positive
// on tiny monitors; the clamp never enlarges and stops shrinking at 0.55.
float fit_zoom(SizePt monitor) {
    const float s = std::min(monitor.width / WIZARD_INNER_SIZE.width,
                             std::max(monitor.height - 72.0f, 1.0f) / WIZARD_INNER_SIZE.height);
    return std::clamp(s, 0.55f, 1.0f);
}

std::optional<float> first_frame_fit(WizardApp& app, std::optional<SizePt> monitor,
                                     std::optional<OuterRect> outer, SizePt inner,
                                     WindowCommands& commands) {
    if (app.window_fitted) return std::nullopt;
    if (!monitor || monitor->width < 1.0f || monitor->height < 1.0f) return std::nullopt;
    // Set only once the monitor size is usable, so earlier frames can try again and later ones
    // leave the user's own resizing alone.
    app.window_fitted = true;

    const float zoom = fit_zoom(*monitor);
    SizePt new_inner = inner;
    if (zoom < 0.999f) {
        new_inner = {WIZARD_INNER_SIZE.width * zoom, WIZARD_INNER_SIZE.height * zoom};
        commands.inner_size = new_inner;
    }
    // Continuing the 800 x 480 case with inner 720 x 540 and outer 736 x 579: the new inner size
    // is 544 x 408, the outer becomes 560 x 447, and the position is (120, 16.5). Without a known
    // outer rectangle no position is requested.
    if (outer && monitor->width > 1.0f && monitor->height > 1.0f) {
        // The frame around the inner area keeps its size when the inner size changes.
        const float outer_width = outer->size.width - inner.width + new_inner.width;
        const float outer_height = outer->size.height - inner.height + new_inner.height;
        commands.outer_position = PointPt{(monitor->width - outer_width) / 2.0f,
                                          (monitor->height - outer_height) / 2.0f};
    }
    // Uses the same threshold as the resize above, so a zoom below 1 is returned only together
    // with a requested inner size.
    return zoom < 0.999f ? zoom : 1.0f;
}

void guard_window_state(bool maximized, bool fullscreen, WindowCommands& commands) {
    if (maximized) commands.leave_maximized = true;
    if (fullscreen) commands.leave_fullscreen = true;
}

}  // namespace tamrik
