#pragma once
// What "Установить" asks the system before the questions (install_questions):
// the chosen folder's content and the list of programs of the wizard's scope.
#include <string>
#include <vector>

#include "wizard/flow/install_questions.h"

namespace tamrik {

// The facts for the Options page's folder text: the folder as the
// installation will use it (trimmed, made absolute, the default when blank).
InstallTargetFacts gather_install_facts(const std::string& folder_text);

// The questions the product asks for that folder text.
std::vector<InstallQuestion> product_install_questions(const std::string& folder_text);

}  // namespace tamrik
