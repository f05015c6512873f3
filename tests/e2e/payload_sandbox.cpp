/*
 * Sets up a temporary product installation for end-to-end tests, runs programs against it and
 * removes the traces afterwards. An UninstallSandbox owns a root folder with its own AppData and
 * profile, and options() points child processes there through their environment. The uninstall
 * entry and the all-users shortcuts lie outside that root, and each sandbox clears the entry under
 * both registry roots when it ends, so two sandboxes must not be alive at once. RunningProgram
 * covers programs a test has to watch while they run, and its window search polls through
 * eventually().
 */
#include "payload_sandbox.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/argument_quoting.h"
#include "common/text.h"
#include "shell_places.h"
#include "std_path.h"

namespace tamrik::test {
namespace fs = std::filesystem;

std::string payload_bin_dir() { return bin_dir() + "..\\payload-bin\\"; }

// The condition is tried at least once, even with a zero limit, and once more after the deadline,
// so a change during the last sleep still counts. The limit does not interrupt a condition that is
// itself slow.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Retries until one listing completes without an error, as a folder may be changing or
// disappearing while it is read. A missing folder counts as empty. If every attempt fails, the
// names from the last one are returned.
std::vector<std::string> names_left_in(const std::string& folder) {
    std::vector<std::string> names;
    eventually([&] {
        // Each attempt starts afresh, or names from a listing that broke off would appear twice.
        names.clear();
        std::error_code error;
        for (fs::directory_iterator it(path_from_utf8(folder), error), end; !error && it != end; it.increment(error))
            names.push_back(path_to_utf8(it->path().filename()));
        return !error || error == std::errc::no_such_file_or_directory;
    });
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

void set_string(HKEY key, const char* name, const std::string& value) {
    const std::wstring data = to_wide(value);
    // The registry wants the size in bytes with the terminating null included: "1.0.5" has 5
    // characters, so (5 + 1) * 2 = 12 bytes.
    RegSetValueExW(key, to_wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void set_dword(HKEY key, const char* name, DWORD value) {
    RegSetValueExW(key, to_wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void copy_program(const std::string& name, const std::string& folder) {
    // ASSERT_TRUE returns from this helper only: install() carries on after a failed copy, with
    // the test already marked as failed.
    ASSERT_TRUE(CopyFileW(to_wide(payload_bin_dir() + name).c_str(), to_wide(join_path(folder, name)).c_str(), FALSE))
        << "build the payload programs first: " << payload_bin_dir() + name;
}

// The command line split by the system, as Windows splits an uninstall command.
std::vector<std::string> split_as_windows_does(const std::string& command_line) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(to_wide(command_line).c_str(), &count);
    std::vector<std::string> args;
    if (argv == nullptr) return args;
    for (int i = 0; i < count; ++i) args.push_back(to_utf8(argv[i]));
    // The system returns the pointers and strings as one block, so a single call frees them all.
    LocalFree(argv);
    return args;
}

}  // namespace

// An existing key is opened rather than recreated, so values not set here survive from an earlier
// entry.
void write_uninstall_entry(HKEY root, const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, to_wide(UNINSTALL_KEY).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string uninstaller = join_path(folder, "uninstall.exe");
    set_string(key, "DisplayName", "Вельмора Лаунчер");
    set_string(key, "DisplayVersion", "1.0.5");
    set_string(key, "Publisher", "Orlend Studio");
    set_string(key, "InstallLocation", folder);
    set_string(key, "DisplayIcon", join_path(folder, "VelmoraLauncher.exe"));
    // The quotes keep a path with spaces together as one argument when the command is split.
    set_string(key, "UninstallString", "\"" + uninstaller + "\" --uninstall");
    set_string(key, "QuietUninstallString", "\"" + uninstaller + "\" --uninstall --silent");
    set_string(key, "StartMenuDir", "Вельмора");
    set_dword(key, "NoModify", 1);
    set_dword(key, "NoRepair", 1);
    // Windows reads this value in kilobytes: 122880 / 1024 = 120 MB. It is a fixed figure, not
    // measured from the folder.
    set_dword(key, "EstimatedSize", 122880);
    RegCloseKey(key);
}

std::optional<std::string> read_entry_string(HKEY root, const std::string& value) {
    wchar_t buffer[4096];
    DWORD bytes = sizeof buffer;
    // RegGetValueW guarantees the terminating null, so the buffer can be converted as it is. A
    // missing value, one of another type and one too long for 4096 characters with its null all
    // give nullopt.
    if (RegGetValueW(root, to_wide(UNINSTALL_KEY).c_str(), to_wide(value).c_str(), RRF_RT_REG_SZ, nullptr, buffer,
                     &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return to_utf8(buffer);
}

bool entry_exists(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, to_wide(UNINSTALL_KEY).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The result is ignored, so clearing an entry that does not exist is harmless.
void delete_entry(HKEY root) { RegDeleteTreeW(root, to_wide(UNINSTALL_KEY).c_str()); }

bool wine_lists_product() {
    const auto r = run_process("C:\\windows\\system32\\uninstaller.exe", {"--list"});
    // One line per program: the key name, "|||", the display name.
    return r.out.starts_with("Velmora|||") || r.out.find("\nVelmora|||") != std::string::npos;
}

RunningProgram::RunningProgram(const std::string& exe, const std::vector<std::string>& args) {
    // No standard handles: nothing the program starts can hold this process's outputs open.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    // CreateProcessW may write into the command line, so it needs a mutable buffer of its own.
    std::wstring command_line = to_wide(join_quoted(all));
    EXPECT_TRUE(CreateProcessW(to_wide(exe).c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info_))
        << exe;
}

// Ends a program that is still running. Termination completes asynchronously, so the wait gives
// Windows time to release the program's file before a sandbox deletes the folder.
RunningProgram::~RunningProgram() {
    if (info_.hProcess == nullptr) return;
    if (running()) TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
}

bool RunningProgram::running() const {
    return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

// Returns the program's visible top-level window, or null once the program has exited or the time
// is up. Passing an already known window as other_than makes it wait for a further one.
HWND RunningProgram::wait_for_window(HWND other_than) const {
    struct Search {
        DWORD id;
        HWND other_than;
        HWND found;
    } search{info_.dwProcessId, other_than, nullptr};
    eventually([&] {
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->id && IsWindowVisible(window) && window != s->other_than) s->found = window;
                // Returning FALSE stops the enumeration at the first match.
                return s->found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr || !running();
    });
    return search.found;
}

// Gives nullopt both for a program that never started and for one still running at the timeout;
// the latter is left running.
std::optional<DWORD> RunningProgram::wait_for_exit(DWORD timeout_ms) const {
    if (info_.hProcess == nullptr || WaitForSingleObject(info_.hProcess, timeout_ms) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void ensure_wine_desktop() {
    static bool started = false;
    if (started) return;
    // Set before the attempt, so a launcher that shows no window is not tried again in this
    // process.
    started = true;
    RunningProgram launcher(payload_bin_dir() + "VelmoraLauncher.exe");
    if (const HWND window = launcher.wait_for_window()) {
        // Posting does not wait for the window to react, hence the bounded wait. If the launcher
        // ignores the message, its destructor terminates it.
        PostMessageW(window, WM_CLOSE, 0, 0);
        launcher.wait_for_exit(10000);
    }
}

UninstallSandbox::UninstallSandbox() {
    ensure_wine_desktop();
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // Process id and counter keep the roots apart, both between test processes and within one:
    // process 1234 gets uninstall-e2e-1234-0, then uninstall-e2e-1234-1.
    root_ = join_path(to_utf8(temp), "uninstall-e2e-" + std::to_string(GetCurrentProcessId()) + "-" +
                                         std::to_string(counter++));
    make_folders(appdata());
    make_folders(profile());
    remove_product_from_shell_places();
    // The desktop exists, as on every machine: without it Wine's shell
    // cannot name a shortcut's target by its items.
    shell_folders_.emplace(environment_shell_folders(appdata(), profile()));
    make_folders(desktop_folder());
}

UninstallSandbox::~UninstallSandbox() {
    // Released first, so that remove_product_from_shell_places() runs without it, as it does in
    // the constructor.
    shell_folders_.reset();
    delete_entry(HKEY_CURRENT_USER);
    delete_entry(HKEY_LOCAL_MACHINE);
    remove_product_from_shell_places();
    remove_tree(root_);
}

std::string UninstallSandbox::appdata() const { return join_path(root_, "AppData\\Roaming"); }
std::string UninstallSandbox::profile() const { return join_path(root_, "Profile"); }
std::string UninstallSandbox::start_menu_folder() const {
    return join_path(appdata(), "Microsoft\\Windows\\Start Menu\\Programs\\Вельмора");
}
std::string UninstallSandbox::desktop_folder() const { return join_path(profile(), "Desktop"); }
std::string UninstallSandbox::desktop_shortcut() const { return join_path(desktop_folder(), "Вельмора.lnk"); }

ProcessOptions UninstallSandbox::options() const {
    ProcessOptions options;
    options.env["APPDATA"] = appdata();
    options.env["USERPROFILE"] = profile();
    options.timeout_ms = 60000;
    return options;
}

// Lays the installation out by hand instead of running the installer, and writes no install
// record. The registry root selects the scope: HKEY_LOCAL_MACHINE puts the shortcuts in the
// all-users places, which are outside the sandbox root.
void UninstallSandbox::install(const std::string& folder, HKEY root) {
    make_folders(join_path(folder, "game"));
    make_folders(join_path(folder, "screenshots"));
    copy_program("VelmoraLauncher.exe", folder);
    copy_program("uninstall.exe", folder);
    write_uninstall_entry(root, folder);
    // Where the installer of this version writes them for the scope.
    const bool all_users = root == HKEY_LOCAL_MACHINE;
    const std::string menu = all_users ? common_start_menu_folder() : start_menu_folder();
    write_shortcut(join_path(menu, "Вельмора Лаунчер.lnk"), join_path(folder, "VelmoraLauncher.exe"));
    write_shortcut(join_path(menu, "Удалить Вельмора.lnk"), join_path(folder, "uninstall.exe"));
    write_shortcut(all_users ? public_desktop_shortcut() : desktop_shortcut(), join_path(folder, "VelmoraLauncher.exe"));
}

ProcessResult UninstallSandbox::run_installer(const std::vector<std::string>& args) const {
    return run_process(installer_exe(), args, options());
}

// Runs the command exactly as the entry stores it, so a wrong path or bad quoting in the registry
// makes the test fail. Problems before the start are reported through err.
ProcessResult UninstallSandbox::run_quiet_uninstall(HKEY root) const {
    const auto command_line = read_entry_string(root, "QuietUninstallString");
    if (!command_line) return ProcessResult{.err = "no QuietUninstallString"};
    auto args = split_as_windows_does(*command_line);
    if (args.empty()) return ProcessResult{.err = "empty QuietUninstallString"};
    const std::string exe = args.front();
    args.erase(args.begin());
    return run_process(exe, args, options());
}

std::string window_text(HWND window) {
    wchar_t buffer[2048] = {};
    // Longer text is cut to 2047 characters, and the zeroed buffer gives an empty string when
    // nothing is read.
    GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
    return to_utf8(buffer);
}

// The enumeration also visits children of children, and windows without text add empty strings.
std::vector<std::string> child_texts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<std::string>*>(param)->push_back(window_text(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Takes the longest child text to be the message, which holds while the button captions are
// shorter. Length is counted in UTF-8 bytes, so a Cyrillic letter counts as two; on a tie the
// first text wins.
std::string message_of(HWND box) {
    std::string longest;
    for (const auto& text : child_texts(box))
        if (text.size() > longest.size()) longest = text;
    return longest;
}

// Polls for up to 600 * 50 ms = 30 seconds, then returns null. The box is found by the system's
// dialog class and its exact title, whichever process owns it, so one left open by an earlier test
// would be returned too.
HWND wait_for_installer_message_box() {
    for (int i = 0; i < 600; ++i) {
        if (const HWND box = FindWindowW(L"#32770", L"Вельмора - Установщик")) return box;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

}  // namespace tamrik::test
