#include "console/console_mode.h"

#include "common/exit_codes.h"
#include "common/run_log.h"
#include "engine/install_locations.h"
#include "setup/pipeline.h"
#include "setup/registered_installation.h"
#include "system/console_interrupt.h"
#include "system/error_text.h"
#include "system/shell_folders.h"
#include "system/std_output.h"

namespace tamrik {
std::optional<std::string> progress_line(const InstallEvent& event) {
    using K = InstallEvent::Kind;
    switch (event.kind) {
        case K::Verifying: return "  • проверка payload...\n";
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

int run_console_installation(const InstallOptions& given, bool quiet) {
    if (!quiet) write_stdout("Вельмора Launcher - установка...\n");
    // Without a folder, the installation Windows lists in this scope is
    // upgraded where it is, so its folder and the data in it are not left behind.
    InstallOptions options = given;
    if (!options.dest) options.dest = registered_installation_folder(options.system);
    // The list of programs holds one entry: installing elsewhere moves it here,
    // and the earlier folder keeps its files and its own uninstaller.
    const std::string target = options.dest ? *options.dest : default_install_dir(options.system, folder_lookup(options.folders));
    if (const auto earlier = quiet ? std::nullopt : installation_elsewhere(options.system, target))
        write_stdout("  • уже установлено в другую папку: " + *earlier +
                     " (она остаётся и удаляется своим uninstall.exe)\n");
    const auto installed = [&] {
        const InterruptDeferral deferral;
        auto outcome = run_install(options, [quiet](InstallEvent event) { print_event(quiet, event); });
        if (deferral.interrupted()) log_info("Ctrl+C during the installation: it was carried to its end first");
        return outcome;
    }();
    if (!installed) {
        log_error("installation failed: " + error_text(installed.error()));
        // Scripts running quietly still need to know why.
        write_stderr("\n✗ установка не удалась: " + error_text(installed.error()) + "\n");
        return EXIT_FAILED;
    }
    log_info("installed into " + *installed);
    if (!quiet) write_stdout("\n✓ установлено в: " + *installed + "\n");
    return EXIT_DONE;
}

}  // namespace tamrik
