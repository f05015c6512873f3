#include "setup/extraction.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/product.h"
#include "common/run_log.h"
#include "common/text.h"
#include "engine/safe_path.h"
#include "setup/own_log_file.h"
#include "system/file_replacement.h"
#include "system/file_system.h"
#include "system/folder_security.h"
#include "system/install_folder.h"
#include "system/recorded_files.h"
#include "system/restart_manager.h"

namespace tamrik {
namespace {

Result<void, InstallError> io_error(OsError error) {
    return std::unexpected(InstallError{std::move(error)});
}

std::string suffixed(std::string_view relative, std::string_view suffix) {
    return std::string(relative) + std::string(suffix);
}

void journal_folders(ExtractionJournal& journal, std::size_t first_new) {
    for (std::size_t i = first_new; i < journal.created_folders.size(); ++i)
        if (const auto relative = recordable_path(journal.created_folders[i]))
            journal.written.push_back({RecordedKind::Folder, *relative});
}

Result<void, InstallError> create_journaled_folders(InstallFolder& folder, std::string_view relative,
                                                    ExtractionJournal& journal) {
    const std::size_t first_new = journal.created_folders.size();
    auto made = folder.create_folders(relative, &journal.created_folders);
    journal_folders(journal, first_new);
    if (!made) return io_error(made.error());
    return {};
}

StagedFile* staged_under(ExtractionJournal& journal, std::string_view staged_name) {
    for (StagedFile& file : journal.staged)
        if (equal_ignoring_ascii_case(file.staged_name, staged_name)) return &file;
    return nullptr;
}

Result<void, InstallError> write_file_entry(ZipEntryStream& stream, InstallFolder& folder,
                                            const std::string& relative, std::span<std::byte> buffer,
                                            ExtractionJournal& journal) {
    if (const std::string parent = parent_path(relative); !parent.empty()) {
        if (auto made = create_journaled_folders(folder, parent, journal); !made) return made;
    }
    // Written beside its final name; the earlier file stays whole until the
    // complete set is renamed into place.
    const std::string staged_name = suffixed(relative, STAGED_SUFFIX);
    OutputFile* file = nullptr;
    if (StagedFile* earlier = staged_under(journal, staged_name)) {
        // A second entry of the same name (in any letter case) rewrites the
        // first one's temporary file, which this run holds.
        if (auto emptied = earlier->file->truncate(); !emptied) return io_error(emptied.error());
        file = &*earlier->file;
    } else {
        auto created = folder.create_new_file(staged_name);
        if (!created) return io_error(created.error());
        journal.staged.push_back(
            {relative, staged_name, suffixed(relative, BACKUP_SUFFIX), std::move(*created)});
        file = &*journal.staged.back().file;
    }
    log_debug("written under a temporary name: " + folder.full_path(staged_name));
    if (const auto recorded = recordable_path(relative))
        journal.written.push_back({RecordedKind::File, *recorded});
    for (;;) {
        const auto got = stream.read(buffer);
        if (!got) return io_error(got.error());
        if (*got == 0) return {};
        if (auto written = file->write_all(buffer.first(*got)); !written) return io_error(written.error());
    }
}

// Every entry passes the test; a folder that cannot be listed counts as empty.
template <class Test>
bool holds_only(const std::optional<std::vector<std::string>>& names, Test test) {
    return !names || std::ranges::all_of(*names, test);
}

// Empty, or holding only what an uninstall leaves (the launcher's user data)
// and this run's own log.
bool holds_only_user_data(const InstallFolder& folder) {
    return holds_only(folder.entry_names(), [&](const std::string& name) {
        return is_preserved_name(name) || leads_only_to_own_log(folder.path(), name);
    });
}

bool is_file(const InstallFolder& folder, std::string_view relative) {
    return folder.kind_of(relative) == EntryKind::File;
}

bool is_folder_below(const InstallFolder& folder, std::string_view relative) {
    return folder.kind_of(relative) == EntryKind::Folder;
}

// A kept earlier file (BACKUP_SUFFIX) goes back under its final name when
// that is missing, and goes otherwise; a temporary file goes.
Result<void, OsError> clear_leftovers(InstallFolder& folder, const std::string& relative) {
    if (auto removed = folder.remove_file(suffixed(relative, STAGED_SUFFIX)); !removed) return removed;
    const std::string backup = suffixed(relative, BACKUP_SUFFIX);
    if (folder.kind_of(backup) == EntryKind::Missing) return {};
    if (folder.kind_of(relative) == EntryKind::Missing && is_file(folder, backup)) {
        if (auto restored = folder.rename(backup, relative); !restored) return restored;
        log_info("earlier file put back: " + folder.full_path(relative));
        return {};
    }
    return folder.remove_file(backup);
}

// An existing folder chosen for all users that other accounts may change
// gets the protected list when it holds nothing but this product; otherwise
// it is refused. A per-user installation never takes over another account's.
Result<void, InstallError> check_who_may_change(InstallFolder& folder, const TargetState& before,
                                                bool only_user_data, InstallScope scope,
                                                const std::optional<std::string>& user,
                                                const std::string& access_list) {
    const auto list = folder.access_list();
    if (scope == InstallScope::AllUsers) {
        if (list && !others_may_change(*list, user.value_or(""))) return {};
        if (!only_user_data && !before.held_installation())
            return std::unexpected(InstallError{FolderOpenToOthersError{folder.path()}});
        if (auto protected_now = folder.protect(access_list); !protected_now)
            return std::unexpected(InstallError{protected_now.error()});
        return {};
    }
    if (before.held_installation() && list && user && is_user_account(list->owner) && list->owner != *user)
        return std::unexpected(InstallError{ForeignInstallationError{folder.path()}});
    return {};
}

std::string_view described(const TargetState& before) {
    if (!before.existed_before) return "missing";
    if (before.record) return "holds an installation with its record";
    if (before.unrecorded_installation) return "holds an installation without a record";
    return before.empty_before ? "empty" : "holds other files";
}

}  // namespace

TargetState inspect_target(const InstallFolder& folder) {
    TargetState state;
    state.existed_before = true;
    state.empty_before = holds_only(folder.entry_names(), [&](const std::string& name) {
        return leads_only_to_own_log(folder.path(), name);
    });
    state.record = read_install_record(folder);
    // An installation of an earlier version has the launcher and no record;
    // an uninstall.exe alone may be any program's.
    state.unrecorded_installation = !state.record && is_file(folder, LAUNCHER_EXE_NAME);
    return state;
}

TargetState inspect_target(const std::string& path) {
    if (auto folder = InstallFolder::open(path)) return inspect_target(*folder);
    TargetState state;
    state.existed_before = attributes_following_links(path).has_value();
    state.empty_before = dir_is_empty(path);
    return state;
}

bool dir_is_empty(const std::string& path) {
    if (folder_has_entries(path) != true) return true;
    return holds_only(folder_entry_names(path),
                      [&](const std::string& name) { return leads_only_to_own_log(path, name); });
}

Result<OpenedTarget, InstallError> open_target_dir(const std::string& path, bool overwrite, InstallScope scope) {
    const auto failed = [](OsError error) { return std::unexpected(InstallError{std::move(error)}); };
    const std::optional<std::string> user = current_user_sid();
    const std::string access_list = install_folder_sddl(scope, user.value_or(""));
    if (auto checked = check_no_link_on_the_way(path); !checked) return failed(checked.error());
    if (attributes_following_links(path)) {
        auto folder = InstallFolder::open(path);
        if (!folder) return failed(folder.error());
        TargetState before = inspect_target(*folder);
        log_info("folder before: " + std::string(described(before)));
        const bool only_user_data = holds_only_user_data(*folder);
        if (!overwrite && !only_user_data) return std::unexpected(InstallError{TargetNotEmptyError{path}});
        if (auto allowed = check_who_may_change(*folder, before, only_user_data, scope, user, access_list);
            !allowed)
            return std::unexpected(allowed.error());
        return OpenedTarget{std::move(*folder), std::move(before)};
    }
    log_info("folder before: " + std::string(described(TargetState{})));
    // Parents made on the way stay after a failure: they may be shared with
    // other programs. Only the folder itself is taken back (existed_before).
    // Each folder made gets the installation's own list, so that nobody else
    // can swap or fill what leads to the programs.
    if (auto created = create_folders(path, nullptr, &access_list); !created) return failed(created.error());
    auto folder = InstallFolder::open(path);
    if (!folder) return failed(folder.error());
    return OpenedTarget{std::move(*folder), TargetState{}};
}

std::vector<RecordedEntry> earlier_installation_entries(const TargetState& before,
                                                        const std::vector<RecordedEntry>& payload) {
    if (before.record) return before.record->entries;
    if (before.unrecorded_installation) return payload;
    return {};
}

void clean_install_dir(InstallFolder& folder, const TargetState& before,
                       const std::vector<RecordedEntry>& payload) {
    remove_recorded_entries(folder, earlier_installation_entries(before, payload), UserData::Untouched);
}

void clean_obsolete_entries(InstallFolder& folder, const TargetState& before,
                            const std::vector<RecordedEntry>& payload) {
    std::vector<RecordedEntry> obsolete;
    for (const RecordedEntry& entry : earlier_installation_entries(before, payload))
        if (!lists_entry(payload, entry.kind, entry.path)) obsolete.push_back(entry);
    remove_recorded_entries(folder, obsolete, UserData::Untouched);
}

std::vector<RecordedEntry> payload_entries(const ZipArchive& archive) {
    InstallRecord entries;
    for (std::uint64_t i = 0; i < archive.entry_count(); ++i) {
        const auto info = archive.entry(i);
        if (!info) continue;
        const auto safe = safe_relative_path(info->name);
        if (!safe) continue;
        const auto recorded = recordable_path(is_folder_entry_name(*safe)
                                                  ? std::string_view(*safe).substr(0, safe->size() - 1)
                                                  : std::string_view(*safe));
        if (!recorded) continue;
        add_recorded_entry(entries, {is_folder_entry_name(*safe) ? RecordedKind::Folder : RecordedKind::File,
                                     *recorded});
    }
    return entries.entries;
}

std::vector<std::string> files_to_check(const TargetState& before, const std::vector<RecordedEntry>& payload) {
    std::vector<std::string> files;
    for (const RecordedEntry& entry : payload)
        if (entry.kind == RecordedKind::File) files.push_back(entry.path);
    // Removed after a successful installation; user data is never removed.
    for (const RecordedEntry& entry : earlier_installation_entries(before, payload))
        if (entry.kind == RecordedKind::File && !lists_entry(payload, RecordedKind::File, entry.path) &&
            !is_preserved_name(first_path_part(entry.path)))
            files.push_back(entry.path);
    return files;
}

Result<void, InstallError> check_files_replaceable(const InstallFolder& folder, const TargetState& before,
                                                   const std::vector<RecordedEntry>& payload) {
    FilesInUseError in_use;
    for (const std::string& relative : files_to_check(before, payload)) {
        const auto checked = folder.check_replaceable(relative);
        if (checked) continue;
        const std::string path = folder.full_path(relative);
        if (!is_in_use(checked.error()))
            return std::unexpected(InstallError{FileNotReplaceableError{path, checked.error()}});
        in_use.paths.push_back(path);
    }
    if (in_use.paths.empty()) return {};
    in_use.programs = programs_holding(in_use.paths);
    return std::unexpected(InstallError{std::move(in_use)});
}

Result<void, InstallError> clear_interrupted_run(InstallFolder& folder, const std::vector<RecordedEntry>& payload) {
    for (const RecordedEntry& entry : payload) {
        if (entry.kind != RecordedKind::File) continue;
        if (auto cleared = clear_leftovers(folder, entry.path); !cleared)
            return std::unexpected(
                InstallError{FileNotReplaceableError{folder.full_path(suffixed(entry.path, STAGED_SUFFIX)),
                                                     cleared.error()}});
    }
    return {};
}

Result<void, InstallError> extract_archive(const ZipArchive& archive, InstallFolder& folder,
                                           const ProgressSink& progress, ExtractionJournal& journal) {
    // The one data buffer: entries stream through it, none is held whole.
    std::array<std::byte, 8 * 1024> buffer;
    const std::uint64_t total = archive.entry_count();
    for (std::uint64_t i = 0; i < total; ++i) {
        const auto info = archive.entry(i);
        if (!info) return std::unexpected(InstallError{info.error()});
        auto stream = archive.open_entry(i);
        if (!stream) return std::unexpected(InstallError{stream.error()});

        const auto relative = safe_relative_path(info->name);
        if (!relative) continue;  // would land outside the folder: skipped, not reported
        // A link left in the folder (a preserved name, or one that cleaning
        // could not remove) must not carry the data to whatever it points at.
        if (folder.reaches_through_link(*relative))
            return io_error(OsError::described("not written through a link: " + folder.full_path(*relative)));
        if (is_folder_entry_name(info->name)) {
            if (auto made = create_journaled_folders(folder, *relative, journal); !made) return made;
        } else if (auto written = write_file_entry(*stream, folder, *relative, buffer, journal); !written) {
            return written;
        }
        progress(InstallEvent::extracting(i + 1, total));
    }
    return {};
}

Result<void, InstallError> commit_extracted_files(InstallFolder& folder, ExtractionJournal& journal) {
    for (StagedFile& file : journal.staged) {
        file.had_old = false;
        if (is_file(folder, file.final_name)) {
            // A second name keeps the old bytes without copying them; the
            // rename below then swaps the final name over in one step.
            if (auto cleared = folder.remove_file(file.backup_name); !cleared) return io_error(cleared.error());
            if (auto kept = folder.add_second_name(file.final_name, file.backup_name); !kept)
                return io_error(kept.error());
            file.had_old = true;
        }
        if (auto placed = folder.place(*file.file, file.final_name); !placed) return io_error(placed.error());
        file.file.reset();
        file.committed = true;
        log_info("file written: " + folder.full_path(file.final_name) +
                 (file.had_old ? " (replacing the earlier one)" : ""));
    }
    return {};
}

void discard_replaced_files(InstallFolder& folder, const ExtractionJournal& journal) {
    for (const StagedFile& file : journal.staged)
        if (file.had_old) (void)folder.remove_file(file.backup_name);
}

void create_data_folders(InstallFolder& folder, ExtractionJournal& journal) {
    for (const std::string_view name : DATA_FOLDER_NAMES) (void)create_journaled_folders(folder, name, journal);
}

void rollback_extraction(InstallFolder& folder, const TargetState& before, ExtractionJournal& journal) {
    for (auto file = journal.staged.rbegin(); file != journal.staged.rend(); ++file) {
        if (!file->committed) {
            if (file->file) file->file->discard();
            file->file.reset();
            if (file->had_old) (void)folder.remove_file(file->backup_name);
        } else if (file->had_old) {
            if (folder.rename(file->backup_name, file->final_name))
                log_info("earlier file put back: " + folder.full_path(file->final_name));
        } else {
            (void)folder.remove_file(file->final_name);
        }
    }
    for (auto created = journal.created_folders.rbegin(); created != journal.created_folders.rend(); ++created)
        folder.remove_empty_folder(*created);
    if (!before.existed_before) folder.remove_itself_if_empty();
}

InstallRecord record_after_install(const InstallFolder& folder, const TargetState& before,
                                   const ExtractionJournal& journal) {
    InstallRecord record;
    record.product_version = std::string(PRODUCT_VERSION);
    for (const RecordedEntry& entry : journal.written) add_recorded_entry(record, entry);
    for (const std::string_view name : DATA_FOLDER_NAMES) {
        const bool there = is_folder_below(folder, name);
        const bool ours = (before.record && lists_entry(before.record->entries, RecordedKind::Folder,
                                                      std::string(name))) ||
                          (before.unrecorded_installation && there);
        if (ours && there) add_recorded_entry(record, {RecordedKind::Folder, std::string(name)});
    }
    // What the earlier installation left and cleaning could not remove stays ours.
    if (before.record) {
        for (const RecordedEntry& entry : before.record->entries) {
            const bool there = entry.kind == RecordedKind::File ? is_file(folder, entry.path)
                                                                : is_folder_below(folder, entry.path);
            if (there) add_recorded_entry(record, entry);
        }
    }
    return record;
}

}  // namespace tamrik
