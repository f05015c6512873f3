#include "engine/pipeline.h"

#include "engine/extraction.h"
#include "engine/install_locations.h"
#include "engine/payload.h"
#include "product.h"
#include "system/file_system.h"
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
    const TargetState before = inspect_target(target);
    if (auto prepared = prepare_target_dir(target, options.overwrite); !prepared)
        return std::unexpected(prepared.error());
    if (before.existed_before && options.overwrite) clean_install_dir(target);

    auto archive = open_payload_archive();
    if (!archive) return fail(archive.error());
    ExtractionJournal journal;
    if (auto extracted = extract_archive(*archive, target, progress, journal); !extracted) {
        rollback_extraction(target, before, journal);
        return std::unexpected(extracted.error());
    }

    // The launcher creates these itself when they are missing.
    for (std::string_view name : DATA_FOLDER_NAMES) (void)create_folders(join_path(target, name));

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
