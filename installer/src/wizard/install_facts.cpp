/*
 * Collects what the wizard must know about a chosen folder before it installs there, and turns
 * those facts into the questions for the user. The folder is settled first, and the later checks
 * work on that result and not on the typed text.
 */
#include "wizard/install_facts.h"

#include "setup/extraction.h"
#include "setup/install_locations.h"
#include "setup/own_log_file.h"
#include "setup/registered_installation.h"
#include "system/file_listing.h"
#include "system/full_path.h"
#include "wizard/folder_check.h"
#include "wizard/page_logic.h"
#include "wizard/worker.h"

namespace tamrik {

InstallTargetFacts gather_install_facts(const std::string& folder_text) {
    const std::string trimmed = trim_white_space(folder_text);
    const InstallOptions options = worker_install_options(trimmed, false);
    InstallTargetFacts facts;
    // Blank text means the default folder. A relative path becomes absolute; if that fails, the
    // trimmed text is kept.
    facts.folder = trimmed.empty() ? default_install_dir(options.system)
                                   : absolute_path(trimmed).value_or(trimmed);
    facts.refused = folder_text_is_refused(folder_text);
    // Returns before the folder is listed or inspected, so the remaining facts keep their
    // defaults.
    if (facts.refused) return facts;
    if (is_folder(facts.folder)) {
        facts.entry_names = folder_entry_names(facts.folder);
        // The wizard's own "--log" file is not someone else's.
        if (facts.entry_names)
            std::erase_if(*facts.entry_names,
                          [&](const std::string& name) { return leads_only_to_own_log(facts.folder, name); });
    }
    facts.holds_installation = inspect_target(facts.folder).held_installation();
    facts.installation_elsewhere = installation_elsewhere(options.system, facts.folder);
    return facts;
}

std::vector<InstallQuestion> product_install_questions(const std::string& folder_text) {
    return install_questions(gather_install_facts(folder_text));
}

}  // namespace tamrik
