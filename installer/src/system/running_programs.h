#pragma once
// Which running programs were started from given files, seen through the
// system's process list, and asking them to close as the system does when
// the session ends: their windows get the close message, nothing is ever
// killed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamrik {

struct RunningProgram {
    std::string image;  // the program file, as the system names it
    std::uint32_t process_id = 0;
    friend bool operator==(const RunningProgram&, const RunningProgram&) = default;
};

// Processes whose program file is one of `files` (compared as the file
// system compares names). Processes whose image cannot be read (another
// account's, protected ones) are not listed.
std::vector<RunningProgram> programs_started_from(const std::vector<std::string>& files);

// The program file of a running process; none when the system would not say.
std::optional<std::string> program_image(std::uint32_t process_id);

// Called while closing, with the time waited so far and the time allowed.
using ClosingProgress = std::function<void(std::chrono::milliseconds waited, std::chrono::milliseconds limit)>;

// Posts the close message to every top-level window of each program (a
// program that lives in the notification area has hidden ones) and waits up
// to `limit` for them to end. Returns the programs still running then. A
// process id that now belongs to another program is left alone.
std::vector<RunningProgram> close_programs(const std::vector<RunningProgram>& programs,
                                           std::chrono::milliseconds limit, const ClosingProgress& progress = {});

}  // namespace tamrik
