#include "app.h"

#include "command_line.h"
#include "console_mode.h"
#include "std_output.h"

namespace tamrik {

namespace {
constexpr int EXIT_ARGUMENTS = 1;
constexpr int EXIT_ELEVATION = 3;
}  // namespace

int run_app(const std::vector<std::string>& args, const AppHooks& hooks) {
    const ParseOutcome parsed = parse_arguments(args);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        write_stdout(help_output());
        return 0;
    }
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) {
        write_stderr(argument_error_output(*error));
        return EXIT_ARGUMENTS;
    }
    const InstallOptions& options = std::get<InstallOptions>(parsed);
    const RunMode mode = select_mode(args);

    if (options.system && !hooks.is_elevated()) {
        const auto copy = relaunch_elevated(args, hooks.start_elevated);
        if (!copy) {
            write_stderr(elevation_error_output(copy.error()));
            return EXIT_ELEVATION;
        }
        // The elevated copy did the work; its outcome is this run's outcome.
        return static_cast<int>(*copy);
    }

    if (mode == RunMode::Console) return run_console_installation(options, is_quiet(args));
    return hooks.run_wizard ? hooks.run_wizard() : 2;
}

}  // namespace tamrik
