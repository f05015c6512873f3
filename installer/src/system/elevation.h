#pragma once
// All-users installations need an elevated token. Without one the installer
// starts an elevated copy of itself through the shell's "runas" verb, waits for
// it and ends with the copy's exit code.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

struct ElevationError {
    enum class Kind { ExePathUnresolved, ShellExecuteFailed, Declined, CopyOutcomeUnknown };
    Kind kind = Kind::Declined;
    // ShellExecuteFailed: the shell's result or system error code;
    // CopyOutcomeUnknown: the system error of the wait or of reading the exit code.
    std::int32_t value = 0;
    friend bool operator==(const ElevationError&, const ElevationError&) = default;
};

// The kind's own text ("failed to resolve current exe path", ...).
std::string error_text(const ElevationError& error);
// The line the entry writes to standard error for this error.
std::string elevation_error_output(const ElevationError& error);

bool is_process_elevated();

// The first argument of an elevated copy, put there by relaunch_elevated and
// accepted only there: a copy that still finds itself without administrator
// rights stops instead of asking again, and again.
inline constexpr std::string_view ELEVATED_COPY_MARKER = "--elevated-copy";

// Splits the marker off the front of the arguments; true when it was there.
bool take_elevated_copy_marker(std::vector<std::string>& args);

// What a marked copy writes to standard error when it is not elevated.
std::string elevated_copy_not_elevated_output();

// Waits for the started copy and gives its exit code. A failed wait or an
// exit code that cannot be read is an error: the copy may have failed, so
// the run must not report success.
std::expected<std::uint32_t, ElevationError> wait_for_copy(void* process);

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

// Builds the request from this process (own path, current directory, the
// marker and the quoted arguments) and hands it to the starter. Gives the copy's exit code.
std::expected<std::uint32_t, ElevationError> relaunch_elevated(
    const std::vector<std::string>& args, const ElevatedStarter& starter = start_elevated_with_shell);

}  // namespace tamrik
