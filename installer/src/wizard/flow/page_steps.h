#pragma once
// The pages in order: each page's heading (which also names it for screen
// readers), which pages are results, and the sidebar's step list.
#include <array>
#include <string_view>

#include "wizard/flow/wizard_app.h"

namespace tamrik {

inline constexpr std::string_view WELCOME_HEADING = "Добро пожаловать";
inline constexpr std::string_view LICENSE_HEADING = "Лицензионное соглашение";
inline constexpr std::string_view OPTIONS_HEADING = "Параметры установки";
inline constexpr std::string_view INSTALLING_HEADING = "Устанавливаю…";
inline constexpr std::string_view FINISHED_HEADING = "Установка завершена!";
inline constexpr std::string_view FAILED_HEADING = "Установка не удалась";
std::string_view page_heading(WizardPage page);
// Finished and Failed: the installation's outcome.
bool is_result_page(WizardPage page);

inline constexpr std::array<std::string_view, 5> STEP_LABELS = {
    "Добро пожаловать", "Лицензия", "Параметры", "Установка", "Готово"};

enum class StepState { Done, Current, Future };
int current_step_index(WizardPage page);
StepState step_state(WizardPage page, int step);

}  // namespace tamrik
