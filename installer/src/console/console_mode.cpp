#include "console/console_mode.h"

#include "common/exit_codes.h"
#include "common/run_log.h"
#include "engine/install_locations.h"
#include "common/product.h"
#include "engine/product_version.h"
#include "setup/pipeline.h"
#include "setup/registered_installation.h"
#include "system/console_interrupt.h"
#include "system/error_text.h"
#include "system/launcher_start.h"
#include "system/running_programs.h"
#include "system/shell_folders.h"
#include "system/std_output.h"
#include "system/uninstall_entry.h"

namespace tamrik {
std::optional<std::string> progress_line(const InstallEvent& event) {
    using K = InstallEvent::Kind;
    switch (event.kind) {
        case K::Verifying: return "  • проверка payload...\n";
        case K::Closing:
            if (event.done != 0) return std::nullopt;
            return "  • закрытие программ, занявших файлы (до " + std::to_string(event.total / 1000) + " с)...\n";
        case K::Extracting:
            // Every tenth entry and the last, so long archives stay readable.
            if (event.total == 0 || (event.done % 10 != 0 && event.done != event.total))
                return std::nullopt;
            return "  • распаковка: " + std::to_string(event.done) + "/" +
                   std::to_string(event.total) + "\n";
        case K::Registering: return "  • регистрация в системе...\n";
        case K::Shortcuts: return "  • создание ярлыков...\n";
        case K::Done: return "  • готово.\n";
    }
    return std::nullopt;
}

void print_event(bool quiet, InstallEvent event) {
    if (quiet) return;
    if (auto line = progress_line(event)) write_stdout(*line);
}

std::optional<std::string> version_line(const std::optional<std::string>& installed, std::string_view ours) {
    switch (version_step(installed, ours)) {
        case VersionStep::Update: return "  • обновление " + *installed + " → " + std::string(ours) + "\n";
        case VersionStep::Reinstall: return "  • переустановка " + *installed + "\n";
        case VersionStep::Downgrade:
            return "  • замена более новой версии " + *installed + " на " + std::string(ours) + "\n";
        case VersionStep::FirstInstallation:
        case VersionStep::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

std::string files_in_use_hint(const FilesInUseError& error, bool close_apps) {
    std::string programs;
    for (const HoldingProgram& program : error.programs)
        programs += (programs.empty() ? "" : ", ") + program.name + " (pid " + std::to_string(program.process_id) + ")";
    if (close_apps)
        return programs.empty() ? "  файлы не освободились за " + std::to_string(CLOSE_APPS_WAIT_MS / 1000) +
                                      " с; ничего не изменено\n"
                                : "  не закрылись за " + std::to_string(CLOSE_APPS_WAIT_MS / 1000) + " с: " +
                                      programs + "; ничего не изменено\n";
    return programs.empty() ? "  файлы заняты другими программами: закройте их или добавьте --close-apps\n"
                            : "  файлы заняты: " + programs + "; закройте или добавьте --close-apps\n";
}

int run_console_installation(const InstallOptions& given, bool quiet, LaunchPlace launch_place) {
    if (!quiet) write_stdout("Вельмора Launcher - установка...\n");
    // Without a folder, the installation Windows lists in this scope is
    // upgraded where it is, so its folder and the data in it are not left behind.
    InstallOptions options = given;
    if (!options.dest) options.dest = registered_installation_folder(options.system);
    // The list of programs holds one entry: installing elsewhere moves it here,
    // and the earlier folder keeps its files and its own uninstaller.
    const std::string target = options.dest ? *options.dest : default_install_dir(options.system, folder_lookup(options.folders));
    // A second folder is said as such; otherwise what happens to the version
    // Windows lists: an update, a reinstall or an allowed downgrade.
    if (const auto earlier = quiet ? std::nullopt : installation_elsewhere(options.system, target))
        write_stdout("  • уже установлено в другую папку: " + *earlier +
                     " (она остаётся и удаляется своим uninstall.exe)\n");
    else if (!quiet)
        if (const auto line = version_line(registered_display_version(options.system), PRODUCT_VERSION))
            write_stdout(*line);
    // A launcher running from the folder now and closed by the installation
    // is started again once the new files are in place.
    const std::string launcher = installed_launcher_path(target);
    const bool launcher_running = options.close_apps && !programs_started_from({launcher}).empty();
    const auto installed = [&] {
        const InterruptDeferral deferral;
        auto outcome = run_install(options, [quiet](InstallEvent event) { print_event(quiet, event); });
        if (deferral.interrupted()) log_info("Ctrl+C during the installation: it was carried to its end first");
        return outcome;
    }();
    if (!installed) {
        log_error("installation failed: " + error_text(installed.error()));
        // Scripts running quietly still need to know why.
        std::string output = "\n✗ установка не удалась: " + error_text(installed.error()) + "\n";
        if (const auto* in_use = std::get_if<FilesInUseError>(&installed.error().cause))
            output += files_in_use_hint(*in_use, options.close_apps);
        write_stderr(output);
        return EXIT_FAILED;
    }
    log_info("installed into " + *installed);
    if (!quiet) write_stdout("\n✓ установлено в: " + *installed + "\n");
    if (launcher_running && programs_started_from({launcher}).empty()) {
        if (launch_place == LaunchPlace::FirstProcess) {
            log_info("the launcher it closed is started again by the waiting first process");
            return static_cast<int>(LAUNCH_HANDOVER_EXIT_CODE);
        }
        log_info("starting the launcher it closed again: " + installed_launcher_path(*installed));
        launch_installed_launcher(*installed);
    }
    return EXIT_DONE;
}

}  // namespace tamrik
