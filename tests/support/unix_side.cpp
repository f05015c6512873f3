#include "unix_side.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "common/argument_quoting.h"
#include "common/text.h"

namespace tamrik::test {
namespace {

template <class Function>
Function* wine_function(const char* name) {
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(kernel32, name)));
}

using UnixFileName = char*(__cdecl)(const wchar_t*);
using DosFileName = wchar_t*(__cdecl)(const char*);

std::optional<std::string> read_whole_file(const std::string& path) {
    HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string data;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) data.append(buffer, got);
    CloseHandle(file);
    return data;
}

// Starts a Linux program through Wine and returns at once. For a Linux
// program CreateProcessW makes no process object: it reports success and
// fills PROCESS_INFORMATION from its own uninitialised stack, so the handles
// there may be any handle of this process (a cached registry key, say).
// They are left alone, never waited on or closed.
bool start_unix(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::wstring command_line = to_wide(join_quoted(all));
    // No standard handles: the program's output goes where the command line sends it.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION not_ours{};
    return CreateProcessW(to_wide(program).c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &not_ours) != FALSE;
}

}  // namespace

std::optional<std::string> unix_path(const std::string& windows_path) {
    auto* convert = wine_function<UnixFileName>("wine_get_unix_file_name");
    if (!convert) return std::nullopt;
    char* text = convert(to_wide(windows_path).c_str());
    if (!text) return std::nullopt;
    std::string result(text);
    HeapFree(GetProcessHeap(), 0, text);
    return result;
}

UnixRun run_unix(const std::string& program, const std::vector<std::string>& args,
                 std::chrono::milliseconds timeout) {
    auto* convert = wine_function<DosFileName>("wine_get_dos_file_name");
    if (!convert) return {};
    wchar_t* dos = convert("/bin/sh");
    if (!dos) return {};
    const std::string shell = to_utf8(dos);
    HeapFree(GetProcessHeap(), 0, dos);

    // Wine starts a Linux program without a process to wait for (it reports
    // success at once), so the shell leaves the program's output and then its
    // exit code in files, the exit code last, once the program has ended.
    static std::atomic<unsigned> runs{0};
    wchar_t temp[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, temp) == 0) return {};
    const std::string marker = to_utf8(temp) + "tamrik-unix-run-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(runs++);
    const auto unix_marker = unix_path(marker);
    if (!unix_marker) return {};
    std::vector<std::string> shell_args{
        "-c", "m=$0; p=$1; shift; \"$p\" \"$@\" </dev/null >\"$m.out\" 2>&1; echo $? >\"$m.part\"; mv \"$m.part\" \"$m\"",
        *unix_marker, program};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    if (!start_unix(shell, shell_args)) return {};

    UnixRun run;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    std::optional<std::string> code;
    while (!(code = read_whole_file(marker)) && std::chrono::steady_clock::now() < give_up) Sleep(20);
    if (code && !code->empty()) run.exit_code = std::atoi(code->c_str());
    run.output = read_whole_file(marker + ".out").value_or("");
    DeleteFileW(to_wide(marker).c_str());
    DeleteFileW(to_wide(marker + ".out").c_str());
    return run;
}

bool run_unix_program(const std::string& program, const std::vector<std::string>& args) {
    return run_unix(program, args).exit_code == 0;
}

bool make_unix_symlink(const std::string& target, const std::string& link) {
    const auto target_path = unix_path(target);
    const auto link_path = unix_path(link);
    return target_path && link_path && run_unix_program("/bin/ln", {"-s", *target_path, *link_path});
}

bool set_immutable(const std::string& path, bool immutable) {
    const auto file = unix_path(path);
    return file && run_unix_program("/usr/bin/chattr", {immutable ? "+i" : "-i", *file});
}

bool open_to_everyone(const std::string& folder) {
    const auto unix_folder = unix_path(folder);
    return unix_folder && run_unix_program("/bin/chmod", {"777", *unix_folder});
}

}  // namespace tamrik::test
