#include "cli/app.h"

#include "cli/command_line.h"
#include "common/argument_quoting.h"
#include "common/exit_codes.h"
#include "common/folder_source.h"
#include "common/product.h"
#include "common/run_log.h"
#include "console/command_output.h"
#include "console/console_mode.h"
#include "setup/own_log_file.h"
#include "setup/registered_installation.h"
#include "system/console_interrupt.h"
#include "system/full_path.h"
#include "system/launcher_start.h"
#include "system/logging.h"
#include "system/parent_console.h"
#include "system/std_output.h"

namespace tamrik {

namespace {

std::vector<std::string> with_flag_value(const std::vector<std::string>& args, std::string_view flag,
                                         const std::string& value) {
    std::vector<std::string> result = args;
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        if (result[i] == flag) result[++i] = value;
        else if (result[i] == "--dest" || result[i] == "--log") ++i;  // a value, not a flag
    }
    return result;
}

void log_start(const std::vector<std::string>& args, bool elevated_copy) {
    log_info("tamrik-installer " + std::string(PRODUCT_VERSION) +
             (elevated_copy ? " (elevated copy)" : "") + ", arguments: " + join_quoted(args));
}

int logged_exit(int code) {
    log_info("exit code: " + std::to_string(code));
    return code;
}

// A run whose arguments are wrong: when they named a log before the mistake,
// a script's log says why nothing was installed.
int argument_failure(const std::vector<std::string>& args, bool elevated_copy, const ArgumentError& error) {
    LogFileAttachment log;
    if (const auto path = log_path_argument(args)) {
        if (const auto absolute = absolute_path(*path)) {
            if (auto attached = attach_log_file(*absolute)) log = std::move(*attached);
        }
    }
    log_start(args, elevated_copy);
    log_error("argument error: " + error.message);
    show_command_error(argument_error_output(error));
    return logged_exit(EXIT_BAD_ARGUMENTS);
}

}  // namespace

void start_registered_launcher() {
    // Only an all-users run hands the start over.
    if (const auto folder = registered_installation_folder(true)) launch_installed_launcher(*folder);
}

int run_app(const std::vector<std::string>& given_args, const AppHooks& hooks) {
    std::vector<std::string> args = given_args;
    const bool elevated_copy = take_elevated_copy_marker(args);
    ParseOutcome parsed = parse_arguments(args);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        show_command_output(help_output());
        return 0;
    }
    if (const auto* error = std::get_if<ArgumentError>(&parsed))
        return argument_failure(args, elevated_copy, *error);
    InstallOptions& options = std::get<InstallOptions>(parsed);
    // Read from the arguments as given, before the folders are made absolute
    // (a folder named "--silent" still counts as the switch it looks like).
    const RunMode mode = select_mode(args);
    const bool quiet = is_quiet(args);
    // Typed in a terminal, the installation's progress shows there.
    if (mode == RunMode::Console) reach_parent_console();

    // Made absolute once, here: the registry, the shortcuts and an uninstaller
    // started by Windows from another folder all need the full path, and the
    // elevated copy appends to the very log file this process opened.
    if (options.dest) {
        const auto absolute = absolute_path(*options.dest);
        if (!absolute)
            return argument_failure(args, elevated_copy, {"--dest: недопустимый путь: " + *options.dest});
        options.dest = *absolute;
        args = with_flag_value(args, "--dest", *absolute);
    }
    LogFileAttachment log;
    if (const auto log_path = log_path_argument(args)) {
        const auto absolute = absolute_path(*log_path);
        if (!absolute) {
            show_command_error(argument_error_output({"--log: недопустимый путь: " + *log_path}));
            return EXIT_BAD_ARGUMENTS;
        }
        args = with_flag_value(args, "--log", *absolute);
        auto attached = attach_log_file(*absolute);
        if (!attached) {
            const LogFileError& failure = attached.error();
            // A folder, a device or a link is the wrong argument; a file that
            // cannot be opened or created is a failure of this machine.
            if (failure.kind != LogFileError::Kind::Os) {
                // Named as typed: Windows turns "NUL" into "\\.\NUL".
                show_command_error(argument_error_output(
                    {"--log: " + log_file_error_text(failure) + ": " + *log_path}));
                return EXIT_BAD_ARGUMENTS;
            }
            show_command_error("error: журнал не открывается: " + failure.path + ": " +
                               log_file_error_text(failure) + "\n");
            return EXIT_FAILED;
        }
        log = std::move(*attached);
        set_own_log_file(*absolute);
    }
    log_start(args, elevated_copy);
    log_info(mode == RunMode::Wizard ? std::string("mode: wizard")
                                     : std::string("mode: console") + (quiet ? ", quiet" : ""));

    const bool elevated = hooks.is_elevated();
    // A run for the machine writes where the shell says, never where this
    // account's environment points.
    options.folders = folder_source(options.system, elevated_copy, elevated);
    log_info(std::string("folders: ") +
             (options.folders == FolderSource::Shell ? "from the shell" : "from the environment"));
    if (options.system && !elevated) {
        if (elevated_copy) {
            log_error("the elevated copy is not elevated; not asking again");
            write_stderr(elevated_copy_not_elevated_output());
            return logged_exit(EXIT_DECLINED);
        }
        log_info("all users: not elevated, handing over to an elevated copy");
        // The copy goes on whatever happens here: a Ctrl+C in the terminal
        // must not end this wait and lose the copy's exit code.
        const InterruptDeferral deferral;
        const auto copy = relaunch_elevated(args, hooks.start_elevated);
        if (deferral.interrupted()) log_info("Ctrl+C while the elevated copy ran: waited for its exit code");
        if (!copy) {
            log_error("elevation failed: " + error_text(copy.error()));
            write_stderr(elevation_error_output(copy.error()));
            return logged_exit(EXIT_DECLINED);
        }
        log_info("the elevated copy ended with exit code " + std::to_string(*copy));
        // The elevated copy did the work; its outcome is this run's outcome.
        // A launcher it asks for is started here, with the user's own rights.
        const CopyOutcome outcome = copy_outcome(*copy);
        if (outcome.start_launcher && hooks.start_handed_over_launcher) {
            log_info("starting the launcher the elevated copy handed over");
            hooks.start_handed_over_launcher();
        }
        return logged_exit(outcome.exit_code);
    }

    if (mode == RunMode::Console)
        return logged_exit(
            run_console_installation(options, quiet, wizard_launch_place(elevated_copy, options.system)));
    const WizardSettings wizard{.all_users = options.system,
                                .folders = options.folders,
                                .launch_place = wizard_launch_place(elevated_copy, options.system)};
    return logged_exit(hooks.run_wizard ? hooks.run_wizard(wizard) : EXIT_FAILED);
}

}  // namespace tamrik
