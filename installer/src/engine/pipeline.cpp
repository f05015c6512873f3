#include "engine/pipeline.h"

#include "engine/extraction.h"
#include "engine/install_locations.h"
#include "engine/payload.h"
#include "engine/recorded_files.h"
#include "product.h"
#include "system/known_folders.h"
#include "system/shortcuts.h"
#include "system/uninstall_entry.h"
#include "text.h"

namespace tamrik {
namespace {

template <class E>
std::unexpected<InstallError> fail(E cause) {
    return std::unexpected(InstallError{std::move(cause)});
}

Result<void, InstallError> create_shortcuts(const std::string& target, bool desktop) {
    const std::string launcher = join_path(target, LAUNCHER_EXE_NAME);
    if (auto made = create_start_menu_shortcut(launcher); !made) return fail(made.error());
    if (auto made = create_uninstall_shortcut(join_path(target, UNINSTALLER_EXE_NAME)); !made)
        return fail(made.error());
    if (desktop) {
        if (auto made = create_desktop_shortcut(launcher); !made) return fail(made.error());
    }
    return {};
}

}  // namespace

Result<std::string, InstallError> run_install(const InstallOptions& options,
                                              const ProgressSink& sink) {
    // A caller without a sink still gets its installation.
    const ProgressSink progress = sink ? sink : ProgressSink([](InstallEvent) {});

    progress(InstallEvent::verifying());
    if (auto verified = verify_payload(); !verified) return fail(verified.error());

    const std::string target = options.dest ? *options.dest : default_install_dir(options.system);
    // A drive root or a folder of the system or the profile is never an
    // install folder: a later re-install or uninstall would clean it.
    if (is_refused_install_folder(target)) return fail(FolderNotAllowedError{target});
    const TargetState before = inspect_target(target);
    ExtractionJournal journal;
    if (auto prepared = prepare_target_dir(target, options.overwrite, &journal.created_folders);
        !prepared)
        return std::unexpected(prepared.error());

    // Opened before cleaning: an archive that cannot be read leaves the
    // earlier installation as it was.
    auto archive = open_payload_archive();
    if (!archive) return fail(archive.error());
    const std::vector<RecordedEntry> payload = payload_entries(*archive);
    if (before.existed_before && options.overwrite) clean_install_dir(target, before, payload);

    if (auto extracted = extract_archive(*archive, target, progress, journal); !extracted) {
        rollback_extraction(target, before, payload, journal);
        return std::unexpected(extracted.error());
    }
    create_data_folders(target, journal);

    // The record comes before the uninstall entry: an installation that
    // Windows lists can always be removed by what it lists.
    if (auto recorded = write_install_record(target, record_after_install(target, before, journal));
        !recorded) {
        rollback_extraction(target, before, payload, journal);
        return fail(recorded.error());
    }

    progress(InstallEvent::registering());
    if (auto registered = register_uninstall(target, options.system); !registered)
        return fail(registered.error());

    if (!options.no_shortcuts) {
        progress(InstallEvent::shortcuts());
        if (auto created = create_shortcuts(target, options.desktop); !created)
            return std::unexpected(created.error());
    }

    progress(InstallEvent::finished());
    return target;
}

}  // namespace tamrik
