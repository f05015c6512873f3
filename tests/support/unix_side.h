#pragma once
// The Linux side of the Wine prefix, for the set-ups no Windows call can make
// there: symbolic links, and files that nobody may write (Wine running as root
// writes over read-only files). Each helper returns false outside Wine.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tamrik::test {

// The Linux path of a Windows path; nothing outside Wine.
std::optional<std::string> unix_path(const std::string& windows_path);

struct UnixRun {
    std::optional<int> exit_code;  // none: not run, or still running at the time limit
    std::string output;            // standard output and error, interleaved
};

// Runs a Linux program (given by its Linux path) to its end or the time limit.
UnixRun run_unix(const std::string& program, const std::vector<std::string>& args,
                 std::chrono::milliseconds timeout = std::chrono::seconds(120));

// The same, true on exit code 0.
bool run_unix_program(const std::string& program, const std::vector<std::string>& args);

// A Linux symbolic link at `link` pointing at `target`; Windows sees a link
// (a folder link carries FILE_ATTRIBUTE_REPARSE_POINT).
bool make_unix_symlink(const std::string& target, const std::string& link);

// chattr +i / -i: while set, the file cannot be written, replaced or deleted.
bool set_immutable(const std::string& path, bool immutable);

// chmod 777: Wine reads a folder anyone may write as one whose access list
// lets every account change it, as another account's folder would be.
bool open_to_everyone(const std::string& folder);

}  // namespace tamrik::test
