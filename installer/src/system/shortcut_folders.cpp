#include "system/shortcut_folders.h"

#include "common/text.h"
#include "system/environment.h"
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

}  // namespace

Result<std::string, ShortcutError> start_menu_folder(const ShortcutScope& scope) {
    Result<std::string, ShortcutError> programs = [&]() -> Result<std::string, ShortcutError> {
        if (scope.all_users) return from_shell(ShellFolder::CommonPrograms, "CommonPrograms");
        if (scope.source == FolderSource::Shell) return from_shell(ShellFolder::Programs, "Programs");
        auto folder = from_environment("APPDATA");
        if (folder)
            for (const std::string_view part : START_MENU_PROGRAMS) *folder = join_path(*folder, part);
        return folder;
    }();
    if (!programs) return programs;
    return join_path(*programs, START_MENU_FOLDER_NAME);
}

Result<std::string, ShortcutError> desktop_folder(const ShortcutScope& scope) {
    if (scope.all_users) return from_shell(ShellFolder::PublicDesktop, "PublicDesktop");
    if (scope.source == FolderSource::Shell) return from_shell(ShellFolder::Desktop, "Desktop");
    auto profile = from_environment("USERPROFILE");
    if (!profile) return profile;
    return join_path(*profile, DESKTOP_FOLDER_NAME);
}

}  // namespace tamrik
