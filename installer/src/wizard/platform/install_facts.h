#pragma once
// What "Установить" asks the system before the questions (install_questions):
// the chosen folder's content and the list of programs of the wizard's scope.
#include <string>
#include <vector>

#include "wizard/flow/install_questions.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

// The facts for the Options page's folder text: the folder as the
// installation will use it (trimmed, made absolute, the scope's default
// folder when blank), and the list of programs of the scope.
InstallTargetFacts gather_install_facts(const std::string& folder_text, bool all_users = false,
                                        const std::string& default_folder = {});

// The questions the product asks for the page's folder text and scope.
std::vector<InstallQuestion> product_install_questions(const WizardApp& app);

}  // namespace tamrik
