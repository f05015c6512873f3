#include "uninstaller.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "common/folder_source.h"
#include "common/product.h"
#include "common/text.h"
#include "engine/preserved_names.h"
#include "running_programs.h"
#include "self_removal.h"
#include "shell_link.h"
#include "system/com.h"
#include "system/elevation.h"
#include "system/error_text.h"
#include "system/file_removal.h"
#include "system/full_path.h"
#include "system/install_folder.h"
#include "system/install_lock.h"
#include "system/known_folders.h"
#include "system/process_path.h"
#include "system/recorded_files.h"
#include "system/resolved_path.h"
#include "system/shortcut_folders.h"
#include "system/shortcut_names.h"
#include "system/std_output.h"
#include "uninstall_registry.h"

namespace velmora {
namespace {

using tamrik::join_path;
using tamrik::to_wide;

// Failures go to standard error for scripts and, when a person started the
// uninstaller, into a message box as well.
class Reporter {
public:
    explicit Reporter(bool interactive) : interactive_(interactive) {}

    int fail(int exit_code, const std::string& message, bool show = true) const {
        tamrik::write_stderr("error: " + message + "\n");
        if (interactive_ && show) show_box(message, MB_OK | MB_ICONERROR);
        return exit_code;
    }
    void warn(const std::string& message) const { tamrik::write_stderr("warning: " + message + "\n"); }
    bool ask(const std::string& question) const { return show_box(question, MB_YESNO | MB_ICONQUESTION) == IDYES; }
    void tell(const std::string& message) const {
        if (interactive_) show_box(message, MB_OK | MB_ICONINFORMATION);
    }

private:
    static int show_box(const std::string& text, UINT style) {
        return MessageBoxW(nullptr, to_wide(text).c_str(), to_wide(tamrik::PRODUCT_NAME).c_str(),
                           style | MB_SETFOREGROUND);
    }
    bool interactive_;
};

// Deletes a shortcut only when it leads into this installation: another
// installation may have written a shortcut of the same name since.
void remove_shortcut_into(const std::string& lnk, const std::string& folder) {
    const auto target = read_shortcut_target(lnk);
    if (target && tamrik::is_inside_folder(*target, folder)) (void)tamrik::remove_file(lnk);
}

// The shortcuts are looked for where either scope's installation writes
// them, the common folders and the current user's: an earlier version put an
// all-users installation's shortcuts into the installing user's profile. The
// current user's are looked for in the shell's folders and, where an earlier
// version wrote them, the environment's. Only those leading into this folder go.
void remove_shortcuts(const std::string& folder, tamrik::FolderSource source) {
    const auto com = tamrik::ComApartment::enter_single_threaded();
    for (const bool all_users : {true, false}) {
        const tamrik::ShortcutScope scope{all_users, source};
        for (const std::string& start_menu : tamrik::start_menu_folders(scope)) {
            remove_shortcut_into(join_path(start_menu, tamrik::LAUNCHER_SHORTCUT_NAME), folder);
            remove_shortcut_into(join_path(start_menu, tamrik::UNINSTALL_SHORTCUT_NAME), folder);
            tamrik::remove_empty_folder(start_menu);
        }
        for (const std::string& desktop : tamrik::desktop_folders(scope))
            remove_shortcut_into(join_path(desktop, tamrik::DESKTOP_SHORTCUT_NAME), folder);
    }
}

// The uninstaller's own file, known by its identity: the path it was
// started by may be a short (8.3) name or another name of the same file.
struct OwnFile {
    std::optional<tamrik::FileIdentity> identity;
    bool is(const tamrik::InstallFolder& folder, std::string_view relative) const {
        return identity && folder.identity_of(relative) == identity;
    }
};

// True when the folder holds anything besides the uninstaller itself.
bool holds_more_than(const tamrik::InstallFolder& folder, const OwnFile& own) {
    const auto names = folder.entry_names();
    if (!names) return false;
    return std::ranges::any_of(*names, [&](const std::string& name) { return !own.is(folder, name); });
}

std::vector<tamrik::RecordedEntry> folders_of(const std::vector<tamrik::RecordedEntry>& entries) {
    std::vector<tamrik::RecordedEntry> folders;
    for (const auto& entry : entries)
        if (entry.kind == tamrik::RecordedKind::Folder) folders.push_back(entry);
    return folders;
}

// Removes the installed files (never this program itself, which goes last,
// nor the folders, which go after the shortcuts and the entry). The text of
// the first file that stays, when one does.
std::optional<std::string> remove_installed_files(tamrik::InstallFolder& folder, const OwnFile& own,
                                                  const std::optional<tamrik::InstallRecord>& record) {
    std::vector<tamrik::RecordedEntry> files;
    if (record) {
        for (const auto& entry : record->entries)
            if (entry.kind == tamrik::RecordedKind::File && !own.is(folder, entry.path)) files.push_back(entry);
    } else {
        files.push_back({tamrik::RecordedKind::File, std::string(tamrik::LAUNCHER_EXE_NAME)});
    }
    const auto stayed = tamrik::remove_recorded_entries(folder, files, tamrik::UserData::EmptyFoldersGo);
    if (stayed.empty()) return std::nullopt;
    return "не удалось удалить " + stayed.front().path + ": " + tamrik::os_error_text(stayed.front().reason);
}

int elevate(const std::vector<std::string>& args, bool elevated_copy, const Reporter& report) {
    // An elevated copy without the rights asks no more: it would ask forever.
    if (elevated_copy)
        return report.fail(EXIT_DECLINED, "копия с правами администратора запущена без этих прав; повторный запрос не выполняется.");
    const auto code = tamrik::relaunch_elevated(args);
    if (code) return static_cast<int>(*code);
    if (code.error().kind == tamrik::ElevationError::Kind::Declined)
        return report.fail(EXIT_DECLINED, "удаление для всех пользователей требует прав администратора.");
    return report.fail(EXIT_DECLINED, "UAC elevation failed: " + tamrik::error_text(code.error()));
}

}  // namespace

int run_uninstall(const UninstallRequest& request, const std::vector<std::string>& args) {
    const Reporter report(!request.silent);
    const auto started_as = tamrik::own_exe_path();
    if (!started_as) return report.fail(EXIT_FAILED, "failed to resolve current exe path");
    // Started by a short (8.3) name, the folder is still the one Windows lists.
    const std::string own_exe = tamrik::long_path_form(*started_as);
    const OwnFile own{tamrik::file_identity(own_exe)};
    const std::string folder = tamrik::parent_path(own_exe);
    // A drive root or a folder of the system or the profile is no install
    // folder, whatever an uninstall entry says: nothing there is removed.
    if (tamrik::is_refused_install_folder(folder))
        return report.fail(EXIT_FAILED, "папка " + folder + " не может быть папкой установки; ничего не удалено");

    // Without an entry for this folder there is no installation to remove:
    // a stray copy of the uninstaller deletes nothing.
    const std::vector<Hive> hives = hives_installed_at(folder);
    // A folder whose entry now points at a later installation elsewhere is
    // still removable by its own record; the entry stays with the other one.
    if (hives.empty() && !tamrik::read_install_record(folder))
        return report.fail(EXIT_FAILED,
                           "установка не найдена: ни одна запись об удалении не указывает на папку " + folder);
    for (const Hive hive : hives)
        if (hive == Hive::LocalMachine && !tamrik::is_process_elevated())
            return elevate(args, request.elevated_copy, report);

    if (!request.silent &&
        !report.ask("Удалить " + std::string(tamrik::PRODUCT_NAME) + " из папки\n" + folder +
                    "?\n\nИгра, скриншоты, загрузки, журналы и резервные копии останутся на месте."))
        return report.fail(EXIT_DECLINED, "удаление отменено", false);

    // One installation or removal at a time: an installer started now waits
    // until this removal, its entry and shortcuts included, is complete.
    bool machine_wide = false;
    for (const Hive hive : hives) machine_wide = machine_wide || hive == Hive::LocalMachine;
    const auto lock = tamrik::InstallLock::acquire(machine_wide);
    if (!lock)
        return report.fail(EXIT_FAILED, "другая установка или удаление " + std::string(tamrik::PRODUCT_NAME) +
                                            " ещё выполняется; повторите позже");

    // A running launcher keeps its file: find out before anything is removed,
    // so a refusal leaves a working installation.
    const std::string launcher = join_path(folder, tamrik::LAUNCHER_EXE_NAME);
    if (is_program_running(launcher))
        return report.fail(EXIT_FAILED,
                           std::string(tamrik::PRODUCT_NAME) + " запущен: закройте его и повторите удаление");

    // What the installation wrote is listed in its record; without one (an
    // installation of an earlier version) only the launcher is known to be ours.
    // Held to the end: every removal below goes through this handle, so the
    // folder swapped for a link meanwhile removes nothing elsewhere.
    auto opened = tamrik::InstallFolder::open(folder);
    if (!opened)
        return report.fail(EXIT_FAILED, "папка " + folder + " не открывается: " + tamrik::os_error_text(opened.error()) +
                                            "; ничего не удалено");
    std::optional<tamrik::InstallFolder> held(std::move(*opened));
    tamrik::InstallFolder& install_folder = *held;
    const auto record = tamrik::read_install_record(install_folder);
    if (const auto failed = remove_installed_files(install_folder, own, record))
        return report.fail(EXIT_FAILED, *failed);

    remove_shortcuts(folder, tamrik::folder_source(machine_wide, request.elevated_copy, tamrik::is_process_elevated()));

    // The entry goes last but for the uninstaller itself: while it stays, the
    // uninstaller stays too, and the removal can be run again.
    for (const Hive hive : hives) {
        if (const auto removed = delete_uninstall_entry(hive); !removed)
            return report.fail(EXIT_FAILED, "не удалось удалить запись об удалении " + entry_display_path(hive) +
                                                ": " + tamrik::os_error_text(removed.error()));
    }

    // The record goes last: while the entry stays, the removal can be run
    // again and must still know what to remove. The listed folders, the data
    // folders among them, go when empty: they are user data once they hold
    // anything.
    if (record) {
        tamrik::remove_recorded_entries(install_folder, folders_of(record->entries), tamrik::UserData::EmptyFoldersGo);
        (void)install_folder.remove_file(tamrik::INSTALL_RECORD_NAME);
    } else {
        for (const std::string_view name : tamrik::DATA_FOLDER_NAMES) install_folder.remove_empty_folder(name);
    }
    const bool folder_stays = holds_more_than(install_folder, own);

    report.tell(std::string(tamrik::PRODUCT_NAME) + " удалён." +
                (folder_stays ? "\n\nВаши данные остались в папке\n" + folder : std::string()));

    // Handed over last, so the copy waits only for this process to exit.
    // The removal copy takes the folder once this process, and its hold on
    // the folder, are gone.
    held.reset();
    if (const auto handed_over = hand_over_self_removal(own_exe); !handed_over) {
        if (!delete_at_restart(own_exe)) report.warn("не удалось удалить " + own_exe + ": " + handed_over.error());
    }
    return EXIT_DONE;
}

}  // namespace velmora
