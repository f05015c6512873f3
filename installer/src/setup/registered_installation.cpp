/*
 * Turns a scope's uninstall entry into a folder that can be acted on, and starts the uninstaller
 * found there. Nothing is cached: each lookup reads the registered location again and hands it to
 * an engine rule with callbacks that examine the disk. installed_product returns a snapshot, which
 * start_installed_uninstaller accepts only while a fresh lookup gives the same folder.
 */
#include "setup/registered_installation.h"

#include "common/product.h"
#include "common/text.h"
#include "engine/registered_folder.h"
#include "system/error_text.h"
#include "common/run_log.h"
#include "setup/extraction.h"
#include "system/full_path.h"
#include "system/install_folder.h"
#include "system/known_folders.h"
#include "system/recorded_files.h"
#include "system/uninstall_entry.h"

namespace tamrik {

std::optional<std::string> registered_installation_folder(bool all_users) {
    return usable_registered_folder(
        registered_install_location(all_users),
        {
            [](const std::string& folder) { return is_refused_install_folder(folder); },
            [](const std::string& folder) {
                // Opened as itself: a folder reached through a link is no installation.
                const auto opened = InstallFolder::open(folder);
                // A launcher without a record does not pass here.
                return opened && read_install_record(*opened).has_value();
            },
        });
}

std::optional<std::string> installation_elsewhere(bool all_users, const std::string& target) {
    // Looser than the lookup above: held_installation also accepts a launcher without a record. A
    // folder that cannot be opened counts as holding no installation.
    return other_registered_installation(
        registered_install_location(all_users), target,
        {
            [](const std::string& a, const std::string& b) { return same_path(a, b); },
            [](const std::string& folder) { return is_refused_install_folder(folder); },
            [](const std::string& folder) { return inspect_target(folder).held_installation(); },
        });
}

std::optional<InstalledProduct> installed_product(bool all_users) {
    auto folder = registered_installation_folder(all_users);
    if (!folder) return std::nullopt;
    // The version is read separately and may be absent; the folder alone decides whether there is
    // a product.
    return InstalledProduct{std::move(*folder), registered_display_version(all_users)};
}

std::expected<StartedProgram, std::string> start_installed_uninstaller(const InstalledProduct& installed,
                                                                       bool all_users) {
    // The list may have changed since the page was drawn: start only what
    // it names now, from the folder checked now.
    const auto folder = registered_installation_folder(all_users);
    // The text must match exactly: D:\Apps registered again as d:\apps counts as changed, and
    // nothing is started.
    if (!folder || *folder != installed.folder)
        return std::unexpected("Установка больше не найдена в списке программ: ничего не удалено.");
    const std::string uninstaller = join_path(*folder, UNINSTALLER_EXE_NAME);
    auto started = start_program(uninstaller, {"--uninstall"});
    if (!started) {
        // The path goes to the log only; the returned sentence carries just the system's error
        // text.
        log_error("cannot start " + uninstaller + ": " + os_error_text(started.error()));
        return std::unexpected("Не удалось запустить программу удаления: " + os_error_text(started.error()));
    }
    log_info("started " + uninstaller + " --uninstall");
    return std::move(*started);
}

}  // namespace tamrik
