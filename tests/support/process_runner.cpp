/*
 * Starts a child process with its outputs tied to two pipes, and gathers what it writes until the
 * pipes close or time runs out. The environment block is built from this process's own variables
 * plus the requested changes. run_process then closes its copies of the write ends, and drains
 * both pipes through pump() while watching the process and the deadline. The exit code is read
 * last, after the child has ended or been terminated.
 */
#include "process_runner.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "common/argument_quoting.h"
#include "common/text.h"
#include "system/handle.h"

namespace tamrik::test {
namespace {

std::wstring build_environment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::wstring, std::wstring, std::less<>> vars;
    std::vector<std::wstring> special;  // "=C:=C:\..." entries keep their place
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a run of null-terminated strings, ended by an empty one.
    for (const wchar_t* p = block; *p != L'\0'; p += wcslen(p) + 1) {
        std::wstring entry(p);
        // The search starts at the second character, so a leading '=' is not taken for the
        // separator: "A=1" splits at 1, while "=C:=C:\x" is kept whole.
        const auto eq = entry.find(L'=', 1);
        if (entry[0] == L'=' || eq == std::wstring::npos) {
            special.push_back(entry);
            continue;
        }
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    FreeEnvironmentStringsW(block);
    for (const auto& [name, value] : changes) {
        const std::wstring wname = to_wide(name);
        // Environment names are case-insensitive.
        for (auto it = vars.begin(); it != vars.end();) {
            // Old spellings go before the new value is set, so changing PATH cannot leave a second
            // variable named Path beside it.
            if (_wcsicmp(it->first.c_str(), wname.c_str()) == 0) it = vars.erase(it);
            else ++it;
        }
        if (value) vars[wname] = to_wide(*value);
    }
    std::wstring out;
    for (const auto& s : special) out += s + L'\0';
    for (const auto& [name, value] : vars) out += name + L'=' + value + L'\0';
    // One more null ends the block: A=1\0B=2\0\0.
    out += L'\0';
    return out;
}

// Moves what is waiting in a pipe into `into` without blocking. Returns false
// once the pipe is empty and every writer has closed it.
bool pump(HANDLE pipe, std::string& into, bool& read_something) {
    for (;;) {
        DWORD waiting = 0;
        // ReadFile would wait on an empty pipe, so the waiting count is asked first. The peek
        // fails once the pipe is drained and its write ends are closed.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) return false;
        if (waiting == 0) return true;
        char buffer[4096];
        DWORD got = 0;
        const DWORD want = waiting < sizeof buffer ? waiting : static_cast<DWORD>(sizeof buffer);
        if (!ReadFile(pipe, buffer, want, &got, nullptr)) return false;
        into.append(buffer, got);
        read_something = read_something || got > 0;
    }
}

}  // namespace

ProcessResult run_process(const std::string& exe, const std::vector<std::string>& args,
                          const ProcessOptions& options) {
    ProcessResult result;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    CreatePipe(&out_read, &out_write, &inherit, 0);
    CreatePipe(&err_read, &err_write, &inherit, 0);
    Handle out_r(out_read), out_w(out_write), err_r(err_read), err_w(err_write);
    // Both ends of each pipe were created inheritable; taking that back from the read ends leaves
    // the child only the write ends.
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = options.stdout_handle ? out_write : nullptr;
    si.hStdError = options.stderr_handle ? err_write : nullptr;

    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    // The program name goes first, as the child expects. The string is a writable buffer because
    // CreateProcessW may modify it.
    std::wstring command_line = to_wide(join_quoted(all));
    std::wstring environment = build_environment(options.env);
    std::wstring directory = to_wide(options.working_directory);

    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(to_wide(exe).c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | (options.detached ? DETACHED_PROCESS : 0),
                        environment.data(),
                        directory.empty() ? nullptr : directory.c_str(), &si, &pi)) {
        // The exit code keeps its initial 0xFFFFFFFF here, and the reason is given in err.
        result.err = "CreateProcessW failed: " + std::to_string(GetLastError());
        return result;
    }
    Handle process(pi.hProcess), thread(pi.hThread);
    // Has to follow CreateProcessW, so that the child has its own copies. If these stayed open,
    // the pipes would never report their end and the loop would run until a time limit.
    out_w.reset();
    err_w.reset();
    // One loop reads both pipes while waiting, so neither fills up and blocks
    // the child. A process the child left running may keep the pipes open:
    // their output is read for a short while after the child ends, then left.
    using Clock = std::chrono::steady_clock;
    const auto give_up = Clock::now() + std::chrono::milliseconds(options.timeout_ms);
    // Empty while the child is still being waited for; once set, the loop only collects leftover
    // output until that moment.
    std::optional<Clock::time_point> stop_reading;
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        bool read_something = false;
        if (out_open) out_open = pump(out_r.get(), result.out, read_something);
        if (err_open) err_open = pump(err_r.get(), result.err, read_something);
        if (stop_reading) {
            if (Clock::now() > *stop_reading) break;
            if (!read_something) Sleep(10);
            continue;
        }
        // This wait is also the loop's pause: none after data arrived, so a busy pipe is drained
        // quickly, otherwise up to 10 ms.
        if (WaitForSingleObject(process.get(), read_something ? 0 : 10) == WAIT_OBJECT_0) {
            stop_reading = Clock::now() + std::chrono::seconds(5);
        } else if (Clock::now() > give_up) {
            result.timed_out = true;
            TerminateProcess(process.get(), 0xDEAD);
            WaitForSingleObject(process.get(), 10000);
            stop_reading = Clock::now() + std::chrono::seconds(1);
        }
    }
    // The loop can also end because both pipes closed while the child was still running. It then
    // gets the rest of its time; a negative rest becomes 0, since the cast to DWORD would turn it
    // into a very long wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
    if (!stop_reading &&
        WaitForSingleObject(process.get(), static_cast<DWORD>(std::max<long long>(left.count(), 0))) ==
            WAIT_TIMEOUT) {
        result.timed_out = true;
        TerminateProcess(process.get(), 0xDEAD);
        WaitForSingleObject(process.get(), 10000);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    result.exit_code = code;
    return result;
}

std::string bin_dir() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    std::wstring path(buffer, n);
    // The + 1 keeps the separator: C:\bin\test.exe gives C:\bin\.
    return to_utf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

std::string installer_exe() { return bin_dir() + "tamrik-installer.exe"; }

}  // namespace tamrik::test
