/*
 * Resolves a scope's Start-menu and desktop folders, either as the one folder to write to or as
 * the list to search when removing. The shell's known folders are asked first and the environment
 * variables second, where the scope allows them at all. The list functions start from the very
 * answer the writing functions give, so what was written is also looked for. Errors travel as
 * ShortcutError values that carry the name of the variable or shell folder without an answer.
 */
#include "system/shortcut_folders.h"

#include "common/text.h"
#include "system/environment.h"
#include "system/full_path.h"
#include "system/shell_folders.h"
#include "system/shortcut_names.h"

namespace tamrik {
namespace {

Result<std::string, ShortcutError> from_environment(std::string_view variable) {
    if (auto value = env_var(variable)) return std::move(*value);
    ShortcutError error;
    error.kind = ShortcutError::Kind::EnvVarMissing;
    error.variable = variable;
    return std::unexpected(std::move(error));
}

Result<std::string, ShortcutError> from_shell(ShellFolder folder, std::string_view name) {
    if (auto path = shell_folder(folder)) return std::move(*path);
    ShortcutError error;
    error.kind = ShortcutError::Kind::KnownFolderMissing;
    error.variable = name;
    return std::unexpected(std::move(error));
}

// APPDATA\Microsoft\Windows\Start Menu\Programs.
Result<std::string, ShortcutError> environment_programs() {
    // A missing APPDATA skips the loop and its error is returned as it came. Otherwise the parts
    // are appended one at a time: C:\Users\a\AppData\Roaming ends as
    // C:\Users\a\AppData\Roaming\Microsoft\Windows\Start Menu\Programs.
    auto folder = from_environment("APPDATA");
    if (folder)
        for (const std::string_view part : START_MENU_PROGRAMS) *folder = join_path(*folder, part);
    return folder;
}

// USERPROFILE\Desktop.
Result<std::string, ShortcutError> environment_desktop() {
    auto profile = from_environment("USERPROFILE");
    if (!profile) return profile;
    return join_path(*profile, DESKTOP_FOLDER_NAME);
}

// The shell's folder; by the environment, the environment's when the shell
// names none.
Result<std::string, ShortcutError> own_folder(const ShortcutScope& scope, ShellFolder folder, std::string_view name,
                                              Result<std::string, ShortcutError> (*environment)()) {
    auto shell = from_shell(folder, name);
    // With the shell as source its error is returned here, before any variable is read. When both
    // sources fail by the environment, the caller gets the environment's error.
    if (shell || scope.source == FolderSource::Shell) return shell;
    return environment();
}

Result<std::string, ShortcutError> programs_folder(const ShortcutScope& scope) {
    // The common folder has no fallback, whatever scope.source holds.
    if (scope.all_users) return from_shell(ShellFolder::CommonPrograms, "CommonPrograms");
    return own_folder(scope, ShellFolder::Programs, "Programs", environment_programs);
}

// The written folder first; for the current user by the environment, then
// the environment's folder when it is another one.
std::vector<std::string> written_and_environment(const ShortcutScope& scope, Result<std::string, ShortcutError> written,
                                                 Result<std::string, ShortcutError> (*environment)()) {
    std::vector<std::string> folders;
    // A folder that could not be named is left out rather than reported.
    if (written) folders.push_back(std::move(*written));
    if (scope.all_users || scope.source == FolderSource::Shell) return folders;
    auto other = environment();
    // The empty check must come before front(), which is undefined on an empty vector. With the
    // shell's desktop at D:\Sync\Desktop and USERPROFILE at C:\Users\a the list holds two folders;
    // with the shell's at C:\Users\a\Desktop it holds one.
    if (other && (folders.empty() || !same_path(folders.front(), *other))) folders.push_back(std::move(*other));
    return folders;
}

// Joined down to the product's folder, so that it is compared with start_menu_folder's answer at
// the same depth.
Result<std::string, ShortcutError> environment_start_menu() {
    auto programs = environment_programs();
    if (!programs) return programs;
    return join_path(*programs, START_MENU_FOLDER_NAME);
}

}  // namespace

Result<std::string, ShortcutError> start_menu_folder(const ShortcutScope& scope) {
    auto programs = programs_folder(scope);
    if (!programs) return programs;
    return join_path(*programs, START_MENU_FOLDER_NAME);
}

Result<std::string, ShortcutError> desktop_folder(const ShortcutScope& scope) {
    if (scope.all_users) return from_shell(ShellFolder::PublicDesktop, "PublicDesktop");
    return own_folder(scope, ShellFolder::Desktop, "Desktop", environment_desktop);
}

std::vector<std::string> start_menu_folders(const ShortcutScope& scope) {
    return written_and_environment(scope, start_menu_folder(scope), environment_start_menu);
}

std::vector<std::string> desktop_folders(const ShortcutScope& scope) {
    return written_and_environment(scope, desktop_folder(scope), environment_desktop);
}

}  // namespace tamrik
