#pragma once
// Parsing of the installer's arguments, mode selection and the help text.
// Pure logic: no Windows headers, tested with tables.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/install_types.h"

namespace tamrik {

extern const std::string_view HELP_TEXT;

struct HelpRequested {};
struct ArgumentError {
    std::string message;
};
using ParseOutcome = std::variant<InstallOptions, HelpRequested, ArgumentError>;

enum class RunMode { Wizard, Console };

// Arguments are those after the program name, in order, as UTF-8.
ParseOutcome parse_arguments(const std::vector<std::string>& args);

// The file named by "--log", as the parser reads the arguments: the last one
// before a help request or an argument error (so an error can still be logged).
std::optional<std::string> log_path_argument(const std::vector<std::string>& args);

// Looks at the raw list, the value after "--dest" included.
RunMode select_mode(const std::vector<std::string>& args);
bool is_quiet(const std::vector<std::string>& args);

// What standard output receives for "--help".
std::string help_output();
// What standard error receives for an argument error.
std::string argument_error_output(const ArgumentError& error);

}  // namespace tamrik
