#pragma once
// Runs a program with redirected standard handles and a chosen environment,
// the way a script would, and collects both outputs and the exit code.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamrik::test {

struct ProcessResult {
    std::uint32_t exit_code = 0xFFFFFFFF;
    std::string out;
    std::string err;
    bool timed_out = false;
};

struct ProcessOptions {
    // Variables to set (value) or remove (nullopt) on top of this process's environment.
    std::map<std::string, std::optional<std::string>> env;
    std::string working_directory;  // empty: this process's
    bool stdout_handle = true;      // false: the child gets no standard output handle
    bool stderr_handle = true;
    bool detached = false;          // DETACHED_PROCESS: no console, as started from Explorer
    std::uint32_t timeout_ms = 120000;
};

// A Windows program; Linux programs start through run_unix (unix_side.h).
ProcessResult run_process(const std::string& exe, const std::vector<std::string>& args,
                          const ProcessOptions& options = {});

// Folder of the running test executable (build/bin), with a trailing backslash.
std::string bin_dir();
// build/bin/tamrik-installer.exe
std::string installer_exe();

}  // namespace tamrik::test
