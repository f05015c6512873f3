/*
 * Turns the argument list, without the program name, into either an uninstall request or the
 * temporary copy's work, and builds the list for the latter. Parser and builder must keep the same
 * order: flag, process handle, file handle, path.
 */
#include "uninstall_args.h"

#include <charconv>
#include <optional>

#include "common/argument_quoting.h"

namespace velmora {
namespace {

std::expected<UninstallCommand, std::string> bad_arguments(const std::vector<std::string>& args) {
    return std::unexpected("неверные аргументы: " + tamrik::join_quoted(args));
}

// Takes a whole decimal number other than zero: "128" gives 128, while "12x", "-1", "0" and a
// value too large for the type give none.
std::optional<std::uintptr_t> parse_handle(const std::string& text) {
    std::uintptr_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::expected<UninstallCommand, std::string> parse_uninstall_args(const std::vector<std::string>& args) {
    if (args.empty()) return UninstallRequest{.silent = false};
    if (args[0] == UNINSTALL_FLAG) {
        if (args.size() == 1) return UninstallRequest{.silent = false};
        if (args.size() == 2 && args[1] == SILENT_FLAG) return UninstallRequest{.silent = true};
        return bad_arguments(args);
    }
    // A wrong count, an empty path or a bad handle falls through to the error at the end.
    if (args[0] == FINISH_REMOVAL_FLAG && args.size() == 4 && !args[3].empty()) {
        const auto process = parse_handle(args[1]);
        const auto file = parse_handle(args[2]);
        if (process && file) return FinishRemovalRequest{*process, *file, args[3]};
    }
    return bad_arguments(args);
}

// Handles are written in decimal, the base parse_handle reads.
std::vector<std::string> finish_removal_args(std::uintptr_t process_handle, std::uintptr_t file_handle,
                                             const std::string& exe_path) {
    return {std::string(FINISH_REMOVAL_FLAG), std::to_string(process_handle), std::to_string(file_handle), exe_path};
}

}  // namespace velmora
