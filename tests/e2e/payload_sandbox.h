#pragma once
// Support for the payload programs' end-to-end tests: a throwaway installation
// (a sandbox folder with its own APPDATA and USERPROFILE, which the shell's
// desktop and Start menu name too while it lives, the payload programs,
// the uninstall entry and the shortcuts), helpers to look at what Windows sees
// afterwards, and a program left running. The sandbox removes its folder and
// the entries it wrote.
#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "process_runner.h"
#include "redirected_shell_folders.h"
#include "scoped_environment.h"
#include "shortcut_file.h"

namespace tamrik::test {

inline constexpr const char* UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora";

// build/payload-bin, beside build/bin, with a trailing backslash.
std::string payload_bin_dir();

// Polls until the condition holds or the time is up; gives the last answer.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// The names in a folder an uninstaller has just left, sorted, once it can be
// listed: the uninstaller's removal copy opens the folder to remove it when
// it is empty, and a listing at that moment fails with a sharing violation.
// None when the folder is gone or stays unreadable.
std::vector<std::string> names_left_in(const std::string& folder);

// The uninstall entry as the installer writes it for the folder.
void write_uninstall_entry(HKEY root, const std::string& folder);
std::optional<std::string> read_entry_string(HKEY root, const std::string& value);
bool entry_exists(HKEY root);
void delete_entry(HKEY root);

// Whether Wine's own list of installed programs ("uninstaller --list") shows
// the product's entry.
bool wine_lists_product();

// A program started without waiting, in this process's environment; stopped
// when the owner goes.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& exe, const std::vector<std::string>& args = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool running() const;
    DWORD id() const { return info_.dwProcessId; }
    // Its first visible top-level window other than `other_than`, waited for;
    // null when none appears.
    HWND wait_for_window(HWND other_than = nullptr) const;
    // Waits for the end; the exit code, none on time-out.
    std::optional<DWORD> wait_for_exit(DWORD timeout_ms) const;

private:
    PROCESS_INFORMATION info_{};
};

// Wine starts its desktop process (explorer.exe /desktop) for the first
// window or shell object of the session and hands it the standard error of
// the program that needed it; a pipe of run_process would then never close.
// Starting the launcher once without standard handles brings the desktop up
// harmlessly. Every sandbox does this first.
void ensure_wine_desktop();

class UninstallSandbox {
public:
    UninstallSandbox();
    ~UninstallSandbox();
    UninstallSandbox(const UninstallSandbox&) = delete;
    UninstallSandbox& operator=(const UninstallSandbox&) = delete;

    const std::string& root() const { return root_; }
    std::string appdata() const;
    std::string profile() const;
    std::string start_menu_folder() const;  // ...\Programs\Вельмора
    std::string desktop_shortcut() const;   // ...\Desktop\Вельмора.lnk
    std::string desktop_folder() const;     // USERPROFILE\Desktop
    // APPDATA and USERPROFILE of the sandbox, for child processes.
    ProcessOptions options() const;

    // Lays out an installation into `folder` as the installer leaves it: both
    // programs, empty game and screenshots, the entry under `root`, the two
    // Start-menu shortcuts and the desktop shortcut.
    void install(const std::string& folder, HKEY root);

    // Runs build/bin/tamrik-installer.exe in the sandbox's environment.
    ProcessResult run_installer(const std::vector<std::string>& args) const;

    // Runs the recorded QuietUninstallString of the entry under `root`.
    ProcessResult run_quiet_uninstall(HKEY root) const;

private:
    std::string root_;
    std::optional<RedirectedShellFolders> shell_folders_;
};

// A window's title or a control's text, and the texts of a window's controls
// in the order the system lists them.
std::string window_text(HWND window);
std::vector<std::string> child_texts(HWND window);

// A message box's text as a person reads it: its longest static text.
std::string message_of(HWND box);
// The installer's message box, once it shows (within 30 s), or nullptr.
HWND wait_for_installer_message_box();

}  // namespace tamrik::test
