/*
 * Turns facts gathered beforehand into a list of yes/no questions, without touching the disk or
 * the wizard's state. install_questions tests one fact after another and pairs a kind and a title
 * with a body from the text helpers, which only join strings. The tests are independent, so one
 * call yields from zero to four questions. The order of the pushes matters, because the wizard
 * asks from the front of the list.
 */
#include "wizard/flow/install_questions.h"

#include <algorithm>

#include "engine/preserved_names.h"
#include "common/product.h"

namespace tamrik {

namespace {

std::string quoted(std::string_view folder) { return "«" + std::string(folder) + "»"; }

// Files of someone else: anything but the launcher's user data, which an
// uninstall leaves and the engine accepts as an empty folder.
bool holds_other_files(const InstallTargetFacts& facts) {
    // The missing list is ruled out first because the next line dereferences it. An empty list
    // also gives false, as any_of finds nothing in it; one name that is not preserved is enough
    // for true.
    if (!facts.entry_names || facts.holds_installation) return false;
    return std::ranges::any_of(*facts.entry_names,
                               [](const std::string& name) { return !is_preserved_name(name); });
}

}  // namespace

std::string second_folder_text(std::string_view registered_folder, std::string_view folder) {
    return std::string(PRODUCT_NAME) + " уже установлен в папке " + quoted(registered_folder) +
           ". Установить ещё одну копию в папку " + quoted(folder) +
           "? Ярлыки и запись в списке программ перейдут к новой копии, а прежняя останется; "
           "её удаляет uninstall.exe в её папке.";
}

std::string non_empty_folder_text(std::string_view folder) {
    return "В папке " + quoted(folder) + " уже есть файлы, и это не установка " +
           std::string(PRODUCT_NAME) +
           ". Установить в эту папку? Файлы, которые там есть, останутся, кроме совпадающих по "
           "имени: они будут заменены.";
}

std::string downgrade_text(std::string_view installed, std::string_view ours) {
    return "Уже установлена версия " + std::string(installed) + ", а этот установщик содержит более старую версию " +
           std::string(ours) + ". Заменить установленную версию более старой? Данные игрока останутся.";
}

std::string close_programs_text(const std::vector<std::string>& programs) {
    std::string names;
    // The separator depends on what is already collected, so it lands only between names: "a.exe"
    // and "b.exe" become "a.exe, b.exe".
    for (const std::string& name : programs) names += (names.empty() ? "" : ", ") + name;
    return "Файлы, которые нужно заменить, заняты запущенными программами: " + names +
           ". Закрыть их и продолжить? Программы получат просьбу закрыться, как при выходе из системы; "
           "лаунчер будет запущен снова после установки. «Нет» — продолжить, не закрывая: пока файлы заняты, "
           "установка не удастся, и её можно будет повторить.";
}

std::vector<InstallQuestion> install_questions(const InstallTargetFacts& facts) {
    std::vector<InstallQuestion> questions;
    // A refused folder ends the list before the other facts are looked at, so even a downgrade or
    // running programs raise no question for it.
    if (facts.refused) return questions;
    // The optional is both the condition and the value: its text may be dereferenced below only
    // because it was tested here. The newer version further down follows the same rule.
    if (facts.installation_elsewhere) {
        questions.push_back({InstallQuestionKind::SecondFolder, "Установить во вторую папку?",
                             second_folder_text(*facts.installation_elsewhere, facts.folder)});
    }
    if (holds_other_files(facts)) {
        questions.push_back({InstallQuestionKind::NonEmptyFolder, "Установить в непустую папку?",
                             non_empty_folder_text(facts.folder)});
    }
    if (facts.newer_version_installed) {
        questions.push_back({InstallQuestionKind::Downgrade, "Заменить более новую версию?",
                             downgrade_text(*facts.newer_version_installed, facts.ours)});
    }
    // Last: closing programs is the step right before the installation.
    if (!facts.running_programs.empty()) {
        // Reached only with at least one program, so the text never shows an empty list of names.
        questions.push_back({InstallQuestionKind::ClosePrograms, "Закрыть запущенные программы?",
                             close_programs_text(facts.running_programs)});
    }
    return questions;
}

}  // namespace tamrik
