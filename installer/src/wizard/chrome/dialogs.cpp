#include "wizard/chrome/dialogs.h"

#include <utility>

#include "wizard/flow/closing.h"
#include "wizard/flow/questions.h"
#include "wizard/widgets/modal_dialog.h"

namespace tamrik {

namespace {

constexpr std::string_view CANCEL_POPUP = "##cancel-dialog";

}  // namespace

void show_cancel_dialog(WizardApp& app, WindowCommands& commands) {
    const ui::ButtonLook keep{ui::opaque(COLOR_BODY), 12, std::nullopt, ui::opaque(COLOR_BORDER), ImVec2(160, 34), 18};
    const ui::ButtonLook abort{ui::opaque(COLOR_TEXT), 12, ui::opaque(COLOR_DANGER), std::nullopt, ImVec2(110, 34), 18};
    const auto pressed = ui::show_modal_dialog(CANCEL_POPUP.data(), app.confirm_open, "Прервать установку?",
                                               "Вельмора Лаунчер не будет установлен. Вы уверены?", 320,
                                               {{"Продолжить установку", keep}, {"Отменить", abort}});
    if (pressed == 0u) continue_installation(app);
    if (pressed == 1u) abort_installation(app, commands);
}

// "Нет" holds the focus, as the cancel dialog's "Продолжить установку" does:
// the question is there to stop an installation the user may not have meant,
// so Enter pressed out of habit (it also presses "Установить" from the folder
// field) changes nothing.
void show_question_dialog(WizardApp& app, const WizardActions& actions) {
    const bool open = question_shown(app);
    const InstallQuestion question = open ? app.questions.front() : InstallQuestion{};
    const ui::ButtonLook yes{ui::opaque(COLOR_TEXT), 12, ui::opaque(COLOR_ACCENT), std::nullopt, ImVec2(110, 34), 18};
    const ui::ButtonLook no{ui::opaque(COLOR_BODY), 12, std::nullopt, ui::opaque(COLOR_BORDER), ImVec2(110, 34), 18};
    // Each kind of question is a dialog of its own, so a screen reader hears
    // the second as a new dialog rather than a changed text. Both are drawn
    // every frame, so the one not asked is drawn closed: the toolkit keeps a
    // modal on its popup stack until then.
    std::optional<std::size_t> pressed;
    constexpr std::pair<InstallQuestionKind, const char*> DIALOGS[] = {
        {InstallQuestionKind::SecondFolder, "##second-folder-question"},
        {InstallQuestionKind::NonEmptyFolder, "##non-empty-folder-question"},
        {InstallQuestionKind::Downgrade, "##downgrade-question"},
        {InstallQuestionKind::ClosePrograms, "##close-programs-question"},
    };
    for (const auto& [kind, popup] : DIALOGS) {
        const auto answer = ui::show_modal_dialog(popup, open && question.kind == kind, question.title,
                                                  question.text, 400, {{QUESTION_YES, yes}, {QUESTION_NO, no, true}});
        if (answer) pressed = answer;
    }
    if (pressed) run_effect(app, answer_question(app, *pressed == 0), actions);
}

int shown_dialog(const WizardApp& app) {
    if (app.confirm_open) return 1;
    if (question_shown(app)) return 2 + static_cast<int>(app.questions.front().kind);
    return 0;
}

}  // namespace tamrik
