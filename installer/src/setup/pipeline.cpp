#include "setup/pipeline.h"

#include <algorithm>
#include <chrono>
#include "common/product.h"
#include "common/run_log.h"
#include "common/text.h"
#include "embedded/payload.h"
#include "engine/install_locations.h"
#include "engine/product_version.h"
#include "setup/extraction.h"
#include "system/recorded_files.h"
#include "system/install_lock.h"
#include "system/install_snapshot.h"
#include "system/known_folders.h"
#include "system/pending_removals.h"
#include "system/running_programs.h"
#include "system/shell_folders.h"
#include "system/shortcuts.h"
#include "system/uninstall_entry.h"

namespace tamrik {
namespace {

template <class E>
std::unexpected<InstallError> fail(E cause) {
    return std::unexpected(InstallError{std::move(cause)});
}

ShortcutScope shortcut_scope(const InstallOptions& options) { return {options.system, options.folders}; }

Result<void, InstallError> create_shortcuts(const std::string& target, const InstallOptions& options) {
    const ShortcutScope scope = shortcut_scope(options);
    const std::string launcher = join_path(target, LAUNCHER_EXE_NAME);
    if (auto made = create_start_menu_shortcut(scope, launcher); !made) return fail(made.error());
    if (auto made = create_uninstall_shortcut(scope, join_path(target, UNINSTALLER_EXE_NAME)); !made)
        return fail(made.error());
    if (options.desktop) {
        if (auto made = create_desktop_shortcut(scope, launcher); !made) return fail(made.error());
    }
    // Earlier versions left their names in the installing user's folders for
    // every scope, and in the environment's folders where the shell names
    // others: they go from there too.
    const ShortcutScope own_profile{false, scope.source};
    for (const std::string& folder : start_menu_folders(own_profile)) remove_legacy_shortcuts(folder);
    if (options.desktop)
        for (const std::string& folder : desktop_folders(own_profile)) remove_legacy_shortcuts(folder);
    return {};
}

// Asks the programs to close as the system does at the end of a session and
// waits for them; whatever still holds a file afterwards fails the run.
void close_holding_programs(const std::vector<HoldingProgram>& holding, const ProgressSink& progress) {
    std::vector<RunningProgram> programs;
    std::string names;
    for (const HoldingProgram& program : holding) {
        // A program whose file the system would not name cannot be told
        // apart from a later one under the same id: it is left alone.
        if (program.image.empty()) continue;
        programs.push_back({program.image, program.process_id});
        names += (names.empty() ? "" : ", ") + program.name + " (pid " + std::to_string(program.process_id) + ")";
    }
    const auto limit = std::chrono::milliseconds(CLOSE_APPS_WAIT_MS);
    log_info("step: asking to close: " + (names.empty() ? std::string("nothing that can be named") : names));
    progress(InstallEvent::closing(0, limit.count()));
    const auto left = close_programs(programs, limit, [&](std::chrono::milliseconds waited, std::chrono::milliseconds) {
        progress(InstallEvent::closing(std::max<std::uint64_t>(waited.count(), 1), limit.count()));
    });
    log_info(left.empty() ? std::string("the programs closed")
                          : std::to_string(left.size()) + " program(s) still running after " +
                                std::to_string(CLOSE_APPS_WAIT_MS / 1000) + " s");
}

}  // namespace

Result<std::string, InstallError> run_install(const InstallOptions& options,
                                              const ProgressSink& sink) {
    // A caller without a sink still gets its installation.
    const ProgressSink progress = sink ? sink : ProgressSink([](InstallEvent) {});

    progress(InstallEvent::verifying());
    log_info("step: verifying the payload");
    // Held to the end: an uninstaller finishing or a second installer must
    // not mix its files, entry or shortcuts with this run's.
    const auto lock = InstallLock::acquire(options.system);
    if (!lock) return fail(InstallBusyError{INSTALL_LOCK_WAIT_MS / 1000});
    if (auto verified = verify_payload(); !verified) return fail(verified.error());
    log_info("payload verified");
    // An old setup run over a newer installation would silently take it back.
    const auto installed_version = registered_display_version(options.system);
    const VersionStep step = version_step(installed_version, PRODUCT_VERSION);
    log_info("registered version: " + installed_version.value_or("none") + ", this one: " +
             std::string(PRODUCT_VERSION));
    if (step == VersionStep::Downgrade && !options.allow_downgrade)
        return fail(NewerVersionInstalledError{*installed_version, std::string(PRODUCT_VERSION)});

    const std::string target = options.dest ? *options.dest : default_install_dir(options.system, folder_lookup(options.folders));
    log_info("folder: " + target + (options.system ? ", for all users" : ", for the current user"));
    // A drive root or a folder of the system or the profile is never an
    // install folder: a later re-install or uninstall would clean it.
    if (is_refused_install_folder(target)) return fail(FolderNotAllowedError{target});
    // Kept before anything changes; a shortcut that cannot be kept stops the run here.
    const UninstallEntrySnapshot earlier_entry = UninstallEntrySnapshot::take(options.system);
    const bool shortcuts = !options.no_shortcuts;
    const auto earlier_shortcuts = ShortcutSnapshot::take(shortcut_scope(options), shortcuts, shortcuts && options.desktop);
    if (!earlier_shortcuts) return fail(earlier_shortcuts.error());
    // Opened once and held to the end: every change below goes through
    // this handle, so a folder swapped for a link meanwhile changes nothing.
    auto opened =
        open_target_dir(target, options.overwrite, options.system ? InstallScope::AllUsers : InstallScope::PerUser);
    if (!opened) return std::unexpected(opened.error());
    InstallFolder& folder = opened->folder;
    const TargetState& before = opened->before;
    ExtractionJournal journal;

    auto archive = open_payload_archive();
    if (!archive) return fail(archive.error());
    const std::vector<RecordedEntry> payload = payload_entries(*archive);
    // Nothing changes before every file to be replaced or removed can be: a
    // launcher still running fails the installation there, with the earlier
    // one whole, unless the caller lets its programs be asked to close first.
    if (options.close_apps) {
        if (auto replaceable = check_files_replaceable(folder, before, payload); !replaceable)
            if (const auto* in_use = std::get_if<FilesInUseError>(&replaceable.error().cause))
                close_holding_programs(in_use->programs, progress);
    }
    if (auto installed = install_files(*archive, folder, before, payload, progress, journal); !installed)
        return std::unexpected(installed.error());
    const auto undo = [&] { take_back_files(folder, before, journal); };

    // The record comes before the uninstall entry: an installation that
    // Windows lists can always be removed by what it lists.
    const RecordSnapshot earlier_record = RecordSnapshot::take(folder);
    if (auto recorded = write_install_record(folder, record_after_install(folder, before, journal)); !recorded) {
        undo();
        return fail(recorded.error());
    }
    log_info("installation record written: " + folder.full_path(INSTALL_RECORD_NAME));
    // From here a failure puts back the files, the record, the entry and the
    // shortcuts as they were: the earlier installation works as before.
    const auto undo_all = [&] {
        log_info("putting back the shortcuts, the uninstall entry and the record as they were");
        earlier_shortcuts->restore();
        earlier_entry.restore();
        earlier_record.restore(folder);
        undo();
    };

    progress(InstallEvent::registering());
    log_info(std::string("step: registering the uninstall entry under ") +
             (options.system ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER"));
    if (auto registered = register_uninstall(target, options.system); !registered) {
        undo_all();
        return fail(registered.error());
    }

    if (!options.no_shortcuts) {
        progress(InstallEvent::shortcuts());
        log_info("step: creating the shortcuts");
        if (auto created = create_shortcuts(target, options); !created) {
            undo_all();
            return std::unexpected(created.error());
        }
    }

    // Done: what the earlier installation had and this one does not is
    // removed now, and the replaced files with it.
    log_info("step: removing the replaced files and what the earlier installation had and this one has not");
    discard_replaced_files(folder, journal);
    std::vector<std::string> written{target};
    for (const StagedFile& file : journal.staged) written.push_back(folder.full_path(file.final_name));
    cancel_pending_removals(written);
    if (before.existed_before && options.overwrite) clean_obsolete_entries(folder, before, payload);

    progress(InstallEvent::finished());
    log_info("step: done");
    return target;
}

}  // namespace tamrik
