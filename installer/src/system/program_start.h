#pragma once
// Starting a program of an installation and waiting for its exit code.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "system/handle.h"

namespace tamrik {

// A started program; the process handle is kept until it is waited for.
class StartedProgram {
public:
    explicit StartedProgram(Handle process) : process_(std::move(process)) {}
    // Waits until the program ends; its exit code (EXIT_FAILED's value when
    // the system cannot say).
    std::uint32_t wait();
    std::uint32_t process_id() const;

private:
    Handle process_;
};

// Starts `program` (a full path: never searched for) with `args` quoted so
// that the system's splitting reads them back, in `working_folder`; without
// one, in the system folder: a program that removes its own folder must not
// find it held as its working folder. The error is the Win32 code.
std::expected<StartedProgram, std::uint32_t> start_program(const std::string& program,
                                                           const std::vector<std::string>& args,
                                                           const std::optional<std::string>& working_folder = {});

}  // namespace tamrik
