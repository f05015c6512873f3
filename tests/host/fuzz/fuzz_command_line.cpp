// The argument parser and mode selection on any argument list, and the
// hand-off to an elevated copy: the list quoted into one parameter string and
// split again by the system's rules must parse to the same outcome.
#include <algorithm>

#include "cli/command_line.h"
#include "command_line_splitter.h"
#include "common/argument_quoting.h"
#include "fuzz_input.h"

namespace tamrik {
namespace {

bool contains(const std::vector<std::string>& args, std::string_view value) {
    return std::find(args.begin(), args.end(), value) != args.end();
}

// The index test comes first because std::get throws on a different alternative. An outcome that
// is neither options nor an error needs only the matching index.
bool same_outcome(const ParseOutcome& a, const ParseOutcome& b) {
    if (a.index() != b.index()) return false;
    if (const auto* options = std::get_if<InstallOptions>(&a)) return *options == std::get<InstallOptions>(b);
    if (const auto* error = std::get_if<ArgumentError>(&a)) return error->message == std::get<ArgumentError>(b).message;
    return true;
}

// Holds one parse against the list itself, then against a second parse after quoting and
// splitting; the first broken property aborts.
void check(const std::vector<std::string>& args) {
    using fuzz::require;
    const ParseOutcome outcome = parse_arguments(args);

    if (const auto* error = std::get_if<ArgumentError>(&outcome)) {
        const std::string_view unknown = "неизвестный флаг: ";
        // A flag that takes a path given last, or followed by an empty value.
        const auto without_path = [&](std::string_view flag) {
            // The loop stops one short so that args[i + 1] exists, which leaves a flag in last
            // place to this line. --dest alone is caught here, --dest followed by an empty
            // argument in the loop.
            bool missing = !args.empty() && args.back() == flag;
            for (std::size_t i = 0; i + 1 < args.size(); ++i)
                if (args[i] == flag && args[i + 1].empty()) missing = true;
            return missing;
        };
        const bool missing_path = (error->message == "--dest требует путь" && without_path("--dest")) ||
                                  (error->message == "--log требует путь" && without_path("--log"));
        // The text after the prefix must equal a whole argument; substr runs only once the prefix
        // has matched.
        const bool unknown_flag = error->message.starts_with(unknown) &&
                                  contains(args, error->message.substr(unknown.size()));
        require(missing_path || unknown_flag, "an argument error names an argument given");
        const std::string shown = argument_error_output(*error);
        require(shown.starts_with("error: " + error->message + "\n\n") &&
                    shown.ends_with(std::string(HELP_TEXT) + "\n"),
                "the error output is the message, a blank line and the help");
    }
    if (const auto* options = std::get_if<InstallOptions>(&outcome)) {
        require(!options->dest || (contains(args, "--dest") && contains(args, *options->dest)),
                "dest is a value that followed --dest");
        require(!options->dest || !options->dest->empty(), "dest is never empty");
        // A flag's name can itself be the path given to --dest or --log.
        const bool value_flags = contains(args, "--dest") || contains(args, "--log");
        require(!contains(args, "-h") || value_flags, "-h is help unless it is a value");
        // In --log --desktop the second word can be just the log path, so presence in the list and
        // the option may differ once a value flag is given.
        require(options->desktop == contains(args, "--desktop") || value_flags, "--desktop sets desktop");
    }
    if (std::holds_alternative<HelpRequested>(outcome))
        require(contains(args, "-h") || contains(args, "--help"), "help only when asked for");

    // Checked for help and errors too, since the log path is read from the raw list.
    const std::optional<std::string> log_path = log_path_argument(args);
    require(!log_path || (contains(args, "--log") && contains(args, *log_path) && !log_path->empty()),
            "the log path is a non-empty value that followed --log");

    const RunMode mode = select_mode(args);
    // --gui wins when --silent is given as well; with neither flag no mode is demanded.
    if (contains(args, "--gui")) require(mode == RunMode::Wizard, "--gui always selects the wizard");
    if (!contains(args, "--gui") && contains(args, "--silent"))
        require(mode == RunMode::Console, "--silent without --gui selects the console");
    // Value flags get no exemption here: --log --silent must count as quiet, although --silent
    // stands where the path goes.
    require(is_quiet(args) == contains(args, "--silent"), "quiet exactly with --silent");

    // What the elevated copy receives and parses.
    std::vector<std::string> received = test::split_command_line("\"C:\\a b\\setup.exe\" " + join_quoted(args));
    // The splitter puts the program name first even when nothing follows it, so begin() is valid
    // here.
    received.erase(received.begin());
    require(received == args, "the elevated copy receives the same arguments");
    // The lists are equal by now, so this and the next two comparisons fail only if an answer
    // depends on more than the arguments.
    require(same_outcome(parse_arguments(received), outcome), "the elevated copy parses the same options");
    require(select_mode(received) == mode, "the elevated copy selects the same mode");
    require(log_path_argument(received) == log_path, "the elevated copy logs to the same file");
}

}  // namespace
}  // namespace tamrik

// No bytes give an empty list, and a trailing NUL gives a last empty argument: --dest and a NUL
// become --dest with an empty value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tamrik::check(tamrik::fuzz::arguments_from(tamrik::fuzz::as_text(data, size)));
    return 0;
}
