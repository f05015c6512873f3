/*
 * Reads the installer's argument list in several independent ways. One strict pass yields either
 * the options, a help request or an error, and collects the log path as it goes; the mode and
 * quiet checks instead search the raw list without knowing which entries are values. Both views
 * must know the same flags, so a new flag needs a branch in the pass and, if it should imply the
 * console, an entry in the mode list.
 */
#include "cli/command_line.h"

#include <algorithm>

namespace tamrik {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this file.
const std::string_view HELP_TEXT =
    "tamrik-installer - установщик Вельмора Launcher\n"
    "\n"
    "  (без аргументов)   запустить GUI-wizard\n"
    "  --gui              явно запустить GUI (альтернатива)\n"
    "\n"
    "  --silent           CLI-режим, без окна (для CI / скриптов)\n"
    "  --dest <PATH>      установить в указанную директорию\n"
    "  --desktop          создать ярлык на рабочем столе\n"
    "  --overwrite        перезаписать существующую установку\n"
    "  --no-shortcuts     не создавать ярлыки (headless)\n"
    "  --system           установка для всех пользователей (требует UAC)\n"
    "  --close-apps       закрыть программы, занявшие файлы, и запустить их снова\n"
    "  --allow-downgrade  заменить установленную более новую версию\n"
    "  --log <PATH>       дописать журнал установки в файл\n"
    "  --help             показать это сообщение\n";

namespace {

// One pass over the arguments, as the parser reads them: a flag's value is
// consumed with it, and the first help request or error stops the pass.
// `log_path` is the value of the last "--log" before the stop.
ParseOutcome walk_arguments(const std::vector<std::string>& args, std::optional<std::string>& log_path) {
    InstallOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") return HelpRequested{};
        // Accepted here only so that they are not reported as unknown; select_mode and is_quiet
        // read them from the raw list.
        if (arg == "--gui" || arg == "--silent") continue;
        if (arg == "--dest") {
            // An empty folder would mean the current one, silently.
            if (i + 1 >= args.size() || args[i + 1].empty()) return ArgumentError{"--dest требует путь"};
            // Stepping over the value keeps it from being parsed as a flag: "--dest --silent" sets
            // the folder to "--silent", though is_quiet still finds it.
            options.dest = args[++i];
        } else if (arg == "--log") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return ArgumentError{"--log требует путь"};
            // Stored at once, so "--log a.txt --bogus" returns an error and still leaves a.txt for
            // the caller.
            log_path = args[++i];
        } else if (arg == "--desktop") {
            options.desktop = true;
        } else if (arg == "--overwrite") {
            options.overwrite = true;
        } else if (arg == "--no-shortcuts") {
            options.no_shortcuts = true;
        } else if (arg == "--system") {
            options.system = true;
        } else if (arg == "--close-apps") {
            options.close_apps = true;
        } else if (arg == "--allow-downgrade") {
            options.allow_downgrade = true;
        } else {
            return ArgumentError{"неизвестный флаг: " + arg};
        }
    }
    return options;
}

}  // namespace

ParseOutcome parse_arguments(const std::vector<std::string>& args) {
    std::optional<std::string> log_path;
    return walk_arguments(args, log_path);
}

std::optional<std::string> log_path_argument(const std::vector<std::string>& args) {
    std::optional<std::string> log_path;
    (void)walk_arguments(args, log_path);
    return log_path;
}

namespace {
bool contains(const std::vector<std::string>& args, std::string_view flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}
}  // namespace

RunMode select_mode(const std::vector<std::string>& args) {
    // An explicit request for the wizard wins over console flags, wherever it stands.
    if (contains(args, "--gui")) return RunMode::Wizard;
    for (std::string_view flag : {"--dest", "--silent", "--desktop", "--overwrite", "--no-shortcuts", "--close-apps",
                                  "--allow-downgrade"})
        if (contains(args, flag)) return RunMode::Console;
    // "--system" and "--log" do not choose the console, so either one alone still opens the
    // wizard.
    return RunMode::Wizard;
}

bool is_quiet(const std::vector<std::string>& args) { return contains(args, "--silent"); }

// The text already ends in a line feed, so the added one leaves a blank line after it.
std::string help_output() { return std::string(HELP_TEXT) + "\n"; }

std::string argument_error_output(const ArgumentError& error) {
    return "error: " + error.message + "\n\n" + std::string(HELP_TEXT) + "\n";
}

}  // namespace tamrik
