#include "app.h"

#include "command_line.h"
#include "console_mode.h"
#include "engine/registered_installation.h"
#include "std_output.h"
#include "system/full_path.h"
#include "system/launcher_start.h"

namespace tamrik {

namespace {
constexpr int EXIT_ARGUMENTS = 1;
constexpr int EXIT_ELEVATION = 3;

std::vector<std::string> with_absolute_dest(const std::vector<std::string>& args, const std::string& dest) {
    std::vector<std::string> result = args;
    for (std::size_t i = 0; i + 1 < result.size(); ++i)
        if (result[i] == "--dest") result[++i] = dest;
    return result;
}

}  // namespace

void start_registered_launcher() {
    if (const auto folder = registered_installation_folder(false)) launch_installed_launcher(*folder);
}

int run_app(const std::vector<std::string>& given_args, const AppHooks& hooks) {
    std::vector<std::string> args = given_args;
    const bool elevated_copy = take_elevated_copy_marker(args);
    ParseOutcome parsed = parse_arguments(args);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        write_stdout(help_output());
        return 0;
    }
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) {
        write_stderr(argument_error_output(*error));
        return EXIT_ARGUMENTS;
    }
    InstallOptions& options = std::get<InstallOptions>(parsed);
    const RunMode mode = select_mode(args);

    // Made absolute once, here: the registry, the shortcuts and an uninstaller
    // started by Windows from another folder all need the full path.
    if (options.dest) {
        const auto absolute = absolute_path(*options.dest);
        if (!absolute) {
            write_stderr(argument_error_output({"--dest: недопустимый путь: " + *options.dest}));
            return EXIT_ARGUMENTS;
        }
        options.dest = *absolute;
        args = with_absolute_dest(args, *absolute);
    }

    if (options.system && !hooks.is_elevated()) {
        if (elevated_copy) {
            write_stderr(elevated_copy_not_elevated_output());
            return EXIT_ELEVATION;
        }
        const auto copy = relaunch_elevated(args, hooks.start_elevated);
        if (!copy) {
            write_stderr(elevation_error_output(copy.error()));
            return EXIT_ELEVATION;
        }
        // The elevated copy did the work; its outcome is this run's outcome.
        // A launcher it asks for is started here, with the user's own rights.
        const CopyOutcome outcome = copy_outcome(*copy);
        if (outcome.start_launcher && hooks.start_handed_over_launcher) hooks.start_handed_over_launcher();
        return outcome.exit_code;
    }

    if (mode == RunMode::Console) return run_console_installation(options, is_quiet(args));
    return hooks.run_wizard ? hooks.run_wizard(wizard_launch_place(elevated_copy, options.system)) : 2;
}

}  // namespace tamrik
