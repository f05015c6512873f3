/*
 * Collects what the install questions depend on. The folder text is resolved to a path and checked
 * for refusal; only an accepted folder has its entries, installation, registered version and
 * running programs looked up. product_install_questions feeds the result to install_questions.
 */
#include "wizard/platform/install_facts.h"

#include <algorithm>

#include "common/product.h"
#include "common/text.h"
#include "engine/product_version.h"
#include "setup/extraction.h"
#include "setup/target_folder.h"
#include "setup/install_locations.h"
#include "setup/own_log_file.h"
#include "setup/registered_installation.h"
#include "system/file_listing.h"
#include "system/full_path.h"
#include "system/running_programs.h"
#include "system/uninstall_entry.h"
#include "wizard/flow/page_logic.h"
#include "wizard/platform/folder_check.h"

namespace tamrik {

InstallTargetFacts gather_install_facts(const std::string& folder_text, bool all_users,
                                        const std::string& default_folder) {
    const std::string trimmed = trim_white_space(folder_text);
    InstallTargetFacts facts;
    if (!trimmed.empty())
        facts.folder = absolute_path(trimmed).value_or(trimmed);
    else
        facts.folder = default_folder.empty() ? default_install_dir(all_users) : default_folder;
    // The resolved folder is passed as the default, so a blank text is judged by the very folder
    // stored in the facts.
    facts.refused = folder_refusal(folder_text, all_users, facts.folder).has_value();
    // The facts after this point keep their initial values for a refused folder.
    if (facts.refused) return facts;
    if (is_folder(facts.folder)) {
        facts.entry_names = folder_entry_names(facts.folder);
        // The wizard's own "--log" file is not someone else's.
        if (facts.entry_names)
            std::erase_if(*facts.entry_names,
                          [&](const std::string& name) { return leads_only_to_own_log(facts.folder, name); });
    }
    facts.holds_installation = inspect_target(facts.folder).held_installation();
    facts.installation_elsewhere = installation_elsewhere(all_users, facts.folder);
    facts.ours = std::string(PRODUCT_VERSION);
    const auto registered = registered_display_version(all_users);
    // The registered version is recorded only when installing this one would be a step down; an
    // equal or older one leaves the field alone.
    if (version_step(registered, PRODUCT_VERSION) == VersionStep::Downgrade) facts.newer_version_installed = registered;
    // Only the launcher and the uninstaller in the target folder are looked for; other programs
    // started from there are not reported.
    const std::vector<std::string> replaced = {join_path(facts.folder, LAUNCHER_EXE_NAME),
                                               join_path(facts.folder, UNINSTALLER_EXE_NAME)};
    for (const RunningProgram& program : programs_started_from(replaced)) {
        const std::string name(file_name(program.image));
        // Two running copies of the launcher give one name.
        if (std::find(facts.running_programs.begin(), facts.running_programs.end(), name) ==
            facts.running_programs.end())
            facts.running_programs.push_back(name);
    }
    // Sorted so that the list does not depend on the order in which processes were found.
    std::sort(facts.running_programs.begin(), facts.running_programs.end());
    return facts;
}

std::vector<InstallQuestion> product_install_questions(const WizardApp& app) {
    return install_questions(gather_install_facts(app.folder_text, app.all_users, app.default_folder));
}

}  // namespace tamrik
