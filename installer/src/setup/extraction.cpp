/*
 * Puts the entries of an archive into an install folder so that a failed run can be undone.
 * install_files checks that the files can be replaced, clears leftovers, writes the entries under
 * temporary names, then renames the whole set into place. Extraction and commit note in the shared
 * ExtractionJournal what they created or replaced, and rollback_extraction and
 * record_after_install work from that journal. Replaced files stay under backup names after
 * install_files succeeds, until the caller ends the run with discard_replaced_files.
 */
#include "setup/extraction.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/product.h"
#include "common/run_log.h"
#include "common/text.h"
#include "engine/safe_path.h"
#include "system/file_replacement.h"
#include "system/file_system.h"
#include "system/folder_security.h"
#include "system/install_folder.h"
#include "system/recorded_files.h"
#include "system/restart_manager.h"
#include "system/running_programs.h"

namespace tamrik {
namespace {

Result<void, InstallError> io_error(OsError error) {
    return std::unexpected(InstallError{std::move(error)});
}

std::string suffixed(std::string_view relative, std::string_view suffix) {
    return std::string(relative) + std::string(suffix);
}

// Only folders from first_new on are turned into record entries, so one journal can serve many
// calls without listing a folder twice. A path that recordable_path rejects stays in
// created_folders, where rollback still finds it.
void journal_folders(ExtractionJournal& journal, std::size_t first_new) {
    for (std::size_t i = first_new; i < journal.created_folders.size(); ++i)
        if (const auto relative = recordable_path(journal.created_folders[i]))
            journal.written.push_back({RecordedKind::Folder, *relative});
}

Result<void, InstallError> create_journaled_folders(InstallFolder& folder, std::string_view relative,
                                                    ExtractionJournal& journal) {
    const std::size_t first_new = journal.created_folders.size();
    auto made = folder.create_folders(relative, &journal.created_folders);
    // Comes before the result check: folders already added when a deeper one fails are noted as
    // well.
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
        // The first entry's final name stays: "A.txt" followed by "a.txt" leaves one staged file,
        // to be placed as "A.txt" with the second entry's bytes.
        file = &*earlier->file;
    } else {
        auto created = folder.create_new_file(staged_name);
        if (!created) return io_error(created.error());
        journal.staged.push_back(
            {relative, staged_name, suffixed(relative, BACKUP_SUFFIX), std::move(*created)});
        // The journal owns the file from here on, so a failed write below leaves it to rollback.
        // The pointer stays good because nothing is added to staged during the copy.
        file = &*journal.staged.back().file;
    }
    log_debug("written under a temporary name: " + folder.full_path(staged_name));
    if (const auto recorded = recordable_path(relative))
        journal.written.push_back({RecordedKind::File, *recorded});
    for (;;) {
        const auto got = stream.read(buffer);
        if (!got) return io_error(got.error());
        if (*got == 0) return {};
        // Only the bytes just read are written; the rest of the buffer may hold data from an
        // earlier read.
        if (auto written = file->write_all(buffer.first(*got)); !written) return io_error(written.error());
    }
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
    // The backup may be the only copy of the earlier file, so it is renamed rather than deleted
    // when the final name is missing.
    if (folder.kind_of(relative) == EntryKind::Missing && is_file(folder, backup)) {
        if (auto restored = folder.rename(backup, relative); !restored) return restored;
        log_info("earlier file put back: " + folder.full_path(relative));
        return {};
    }
    return folder.remove_file(backup);
}

}  // namespace

std::vector<RecordedEntry> earlier_installation_entries(const TargetState& before,
                                                        const std::vector<RecordedEntry>& payload) {
    // A record wins over the payload's names. In the second case the earlier list equals the
    // payload, so the callers that subtract the payload find nothing extra to check or remove.
    if (before.record) return before.record->entries;
    if (before.unrecorded_installation) return payload;
    return {};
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
        // An unreadable entry is only left out here; extract_archive stops with its error.
        if (!info) continue;
        const auto safe = safe_relative_path(info->name);
        if (!safe) continue;
        // The trailing separator goes before recording: "data/" becomes the folder entry "data".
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

std::vector<HoldingProgram> programs_holding_files(const std::vector<std::string>& paths) {
    // A program started from one of the files (the launcher, most often
    // running in the notification area) is always found; the Restart
    // Manager adds what else holds them, where the system has one.
    std::vector<HoldingProgram> programs;
    for (const RunningProgram& running : programs_started_from(paths))
        programs.push_back({std::string(file_name(running.image)), running.process_id, running.image});
    for (HoldingProgram& held : programs_holding(paths)) {
        // One process is listed once: if process 40 was started from a listed file and also comes
        // from the Restart Manager, the first entry stays.
        const bool known = std::ranges::any_of(
            programs, [&](const HoldingProgram& p) { return p.process_id == held.process_id; });
        if (!known) programs.push_back(std::move(held));
    }
    return programs;
}

Result<void, InstallError> check_files_replaceable(const InstallFolder& folder, const TargetState& before,
                                                   const std::vector<RecordedEntry>& payload) {
    FilesInUseError in_use;
    for (const std::string& relative : files_to_check(before, payload)) {
        const auto checked = folder.check_replaceable(relative);
        if (checked) continue;
        const std::string path = folder.full_path(relative);
        // Any other error ends the check at once, even if files in use were already found; those
        // are collected so that one error can name them all.
        if (!is_in_use(checked.error()))
            return std::unexpected(InstallError{FileNotReplaceableError{path, checked.error()}});
        in_use.paths.push_back(path);
    }
    if (in_use.paths.empty()) return {};
    in_use.programs = programs_holding_files(in_use.paths);
    return std::unexpected(InstallError{std::move(in_use)});
}

Result<void, InstallError> clear_interrupted_run(InstallFolder& folder, const std::vector<RecordedEntry>& payload) {
    for (const RecordedEntry& entry : payload) {
        if (entry.kind != RecordedKind::File) continue;
        // Stops at the first leftover that will not go. Those cleared before it stay cleared: the
        // journal has nothing about them, so rollback does not bring them back.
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
        // Counts by archive position, not by entries written: with 5 entries and the third
        // skipped, the events say 1, 2, 4 and 5 of 5.
        progress(InstallEvent::extracting(i + 1, total));
    }
    return {};
}

// Stops at the first failure with the files before it already swapped in, so a failed call must be
// followed by rollback_extraction. If the second of three files fails, rollback discards the third
// and second, then restores or removes the first.
Result<void, InstallError> commit_extracted_files(InstallFolder& folder, ExtractionJournal& journal) {
    for (StagedFile& file : journal.staged) {
        file.had_old = false;
        if (is_file(folder, file.final_name)) {
            // A second name keeps the old bytes without copying them; the
            // rename below then swaps the final name over in one step.
            if (auto cleared = folder.remove_file(file.backup_name); !cleared) return io_error(cleared.error());
            if (auto kept = folder.add_second_name(file.final_name, file.backup_name); !kept)
                return io_error(kept.error());
            // Set only once the backup exists: rollback takes this flag as leave to rename or
            // remove the backup.
            file.had_old = true;
        }
        if (auto placed = folder.place(*file.file, file.final_name); !placed) return io_error(placed.error());
        // Let go only after the rename. From then on, committed tells rollback to work by name
        // instead of through the held file.
        file.file.reset();
        file.committed = true;
        log_info("file written: " + folder.full_path(file.final_name) +
                 (file.had_old ? " (replacing the earlier one)" : ""));
    }
    return {};
}

// Ends the chance to restore: rollback_extraction needs these backups for the committed files. A
// backup that cannot be removed is left behind, and clear_interrupted_run tries again in a later
// run that brings the same file.
void discard_replaced_files(InstallFolder& folder, const ExtractionJournal& journal) {
    for (const StagedFile& file : journal.staged)
        if (file.had_old) (void)folder.remove_file(file.backup_name);
}

void create_data_folders(InstallFolder& folder, ExtractionJournal& journal) {
    for (const std::string_view name : DATA_FOLDER_NAMES) (void)create_journaled_folders(folder, name, journal);
}

void rollback_extraction(InstallFolder& folder, const TargetState& before, ExtractionJournal& journal) {
    // Newest first. A file not yet committed has its temporary file discarded, and any backup is
    // just a second name of the file still in place, so it goes. A committed file gives way to its
    // backup, or is removed when it replaced nothing.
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
    // Children before parents: with "a" and "a/b" created in that order, "a/b" goes first and can
    // leave "a" empty. The files must be gone by now, and a folder that still holds something else
    // stays.
    for (auto created = journal.created_folders.rbegin(); created != journal.created_folders.rend(); ++created)
        folder.remove_empty_folder(*created);
    if (!before.existed_before) folder.remove_itself_if_empty();
}

// Reads the folder as it is now, so it belongs after clean_obsolete_entries; otherwise entries
// about to be removed would be listed too.
InstallRecord record_after_install(const InstallFolder& folder, const TargetState& before,
                                   const ExtractionJournal& journal) {
    InstallRecord record;
    record.product_version = std::string(PRODUCT_VERSION);
    for (const RecordedEntry& entry : journal.written) add_recorded_entry(record, entry);
    for (const std::string_view name : DATA_FOLDER_NAMES) {
        const bool there = is_folder_below(folder, name);
        // Data folders made by this run are already in through journal.written. One that was there
        // before counts as owned only if the old record lists it or an installation without a
        // record was found; otherwise it is not claimed here.
        const bool ours = (before.record && lists_entry(before.record->entries, RecordedKind::Folder,
                                                      std::string(name))) ||
                          (before.unrecorded_installation && there);
        if (ours && there) add_recorded_entry(record, {RecordedKind::Folder, std::string(name)});
    }
    // What the earlier installation left and cleaning could not remove stays ours.
    if (before.record) {
        for (const RecordedEntry& entry : before.record->entries) {
            // The kind has to match as well: a path recorded as a file that is now a folder is
            // dropped.
            const bool there = entry.kind == RecordedKind::File ? is_file(folder, entry.path)
                                                                : is_folder_below(folder, entry.path);
            if (there) add_recorded_entry(record, entry);
        }
    }
    return record;
}

void take_back_files(InstallFolder& folder, const TargetState& before, ExtractionJournal& journal) {
    log_info("taking back the files and folders of this run");
    rollback_extraction(folder, before, journal);
}

Result<void, InstallError> install_files(const ZipArchive& archive, InstallFolder& folder,
                                         const TargetState& before, const std::vector<RecordedEntry>& payload,
                                         const ProgressSink& progress, ExtractionJournal& journal) {
    // A failure in these first two steps needs no rollback, since they add nothing to the journal.
    if (auto replaceable = check_files_replaceable(folder, before, payload); !replaceable)
        return std::unexpected(replaceable.error());
    log_info("checked: no file to be replaced is in use");
    if (auto cleared = clear_interrupted_run(folder, payload); !cleared) return std::unexpected(cleared.error());

    // Files land under temporary names; the earlier installation keeps
    // working until the complete set is renamed into place.
    log_info("step: extracting " + std::to_string(payload.size()) + " entries");
    if (auto extracted = extract_archive(archive, folder, progress, journal); !extracted) {
        take_back_files(folder, before, journal);
        return std::unexpected(extracted.error());
    }
    // May have failed halfway, so here taking back also restores files already swapped.
    if (auto committed = commit_extracted_files(folder, journal); !committed) {
        take_back_files(folder, before, journal);
        return std::unexpected(committed.error());
    }
    create_data_folders(folder, journal);
    log_info("files extracted");
    return {};
}

}  // namespace tamrik
