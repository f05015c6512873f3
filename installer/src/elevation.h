#pragma once
// All-users installations need an elevated token. Without one the installer
// starts an elevated copy of itself through the shell's "runas" verb, waits for
// it and ends with the copy's exit code.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace tamrik {

struct ElevationError {
    enum class Kind { ExePathUnresolved, ShellExecuteFailed, Declined };
    Kind kind = Kind::Declined;
    std::int32_t value = 0;  // ShellExecuteFailed: the shell's result or system error code
    friend bool operator==(const ElevationError&, const ElevationError&) = default;
};

// The kind's own text ("failed to resolve current exe path", ...).
std::string error_text(const ElevationError& error);
// The line the entry writes to standard error for this error.
std::string elevation_error_output(const ElevationError& error);

bool is_process_elevated();

struct ElevatedStartRequest {
    std::wstring file;        // full path of this executable
    std::wstring parameters;  // quoted arguments; empty for none
    std::wstring directory;   // working directory of the copy
};

// Starts the elevated copy, waits for it and gives its exit code; on failure
// the error as the shell reported it.
using ElevatedStarter =
    std::function<std::expected<std::uint32_t, ElevationError>(const ElevatedStartRequest&)>;

// The real starter: ShellExecuteExW with "runas".
std::expected<std::uint32_t, ElevationError> start_elevated_with_shell(const ElevatedStartRequest& request);

// Builds the request from this process (own path, current directory, quoted
// arguments) and hands it to the starter. Gives the copy's exit code.
std::expected<std::uint32_t, ElevationError> relaunch_elevated(
    const std::vector<std::string>& args, const ElevatedStarter& starter = start_elevated_with_shell);

}  // namespace tamrik
