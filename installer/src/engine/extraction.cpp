/*
 * Puts the payload archive into the installation folder in steps that a failed run can undo.
 * inspect_target has to look at the folder before anything changes it, because cleaning, rollback
 * and the new record depend on that first state. extract_archive writes files under temporary
 * names and notes files and folders in the ExtractionJournal; commit_extracted_files then moves
 * the files to their final names. From there the journal serves either rollback_extraction or,
 * after success, discard_replaced_files and record_after_install.
 */
#include "engine/extraction.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/own_log_file.h"
#include "engine/recorded_files.h"
#include "engine/safe_path.h"
#include "product.h"
#include "run_log.h"
#include "system/file_replacement.h"
#include "system/restart_manager.h"
#include "system/file_system.h"
#include "text.h"

namespace tamrik {
namespace {

std::optional<std::string> parent_of(const std::string& path) {
    std::string parent = parent_path(path);
    if (parent.empty()) return std::nullopt;
    return parent;
}

Result<void, InstallError> io_error(OsError error) {
    return std::unexpected(InstallError{std::move(error)});
}

// The part of `full` below `dest`, in recorded form; nothing for dest itself
// or a path not built from it.
std::optional<std::string> relative_below(const std::string& dest, const std::string& full) {
    // The prefix ends with a separator so that only whole folder names match: for dest "C:\App",
    // "C:\App\data\x" leaves "data\x", while "C:\Apple\x" gives nothing.
    const std::string prefix = join_path(dest, "");
    if (full.size() <= prefix.size() || full.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return recordable_path(std::string_view(full).substr(prefix.size()));
}

// first_new is the length of created_folders before the latest call, so folders journaled by
// earlier calls are not added to written again.
void journal_folders(ExtractionJournal& journal, const std::string& dest, std::size_t first_new) {
    for (std::size_t i = first_new; i < journal.created_folders.size(); ++i)
        if (const auto relative = relative_below(dest, journal.created_folders[i]))
            journal.written.push_back({RecordedKind::Folder, *relative});
}

Result<void, InstallError> create_journaled_folders(const std::string& dest, const std::string& path,
                                                    ExtractionJournal& journal) {
    const std::size_t first_new = journal.created_folders.size();
    auto made = create_folders(path, &journal.created_folders);
    // Journaled before the result is checked, so folders made on the way to a failure are noted
    // too.
    journal_folders(journal, dest, first_new);
    if (!made) return io_error(made.error());
    return {};
}

Result<void, InstallError> write_file_entry(ZipEntryStream& stream, const std::string& dest,
                                            const std::string& relative,
                                            std::span<std::byte> buffer,
                                            ExtractionJournal& journal) {
    const std::string out = join_path(dest, relative);
    if (const auto parent = parent_of(out)) {
        if (auto made = create_journaled_folders(dest, *parent, journal); !made) return made;
    }
    // Written beside its final name; the earlier file stays whole until the
    // complete set is renamed into place.
    StagedFile staged{out, out + std::string(STAGED_SUFFIX), out + std::string(BACKUP_SUFFIX)};
    // The temporary and backup names are tested as well as the final one, which extract_archive
    // has checked: a link may sit at exactly one of these names.
    if (reaches_through_link(dest, relative + std::string(STAGED_SUFFIX)) ||
        reaches_through_link(dest, relative + std::string(BACKUP_SUFFIX)))
        return io_error(OsError::described("not written through a link: " + staged.staged_path));
    auto file = OutputFile::create(staged.staged_path);
    if (!file) return io_error(file.error());
    // A second entry of the same name (in any letter case) rewrites the
    // first one's temporary file, which the journal already holds.
    log_debug("written under a temporary name: " + staged.staged_path);
    if (!file->existed()) journal.staged.push_back(staged);
    if (const auto recorded = recordable_path(relative))
        journal.written.push_back({RecordedKind::File, *recorded});
    // Reads on until 0 comes back, because the checksum is compared only when a read reaches the
    // end of the data. An entry of 20000 bytes takes at least three reads with the 8192-byte
    // buffer, then the one that returns 0.
    for (;;) {
        const auto got = stream.read(buffer);
        if (!got) return io_error(got.error());
        if (*got == 0) return {};
        if (auto written = file->write_all(buffer.first(*got)); !written)
            return io_error(written.error());
    }
}

// Every entry passes the test; a folder that cannot be listed counts as empty.
template <class Test>
bool holds_only(const std::string& path, Test test) {
    // The two queries fail in opposite directions: no answer here counts as empty, but if entries
    // are known to exist and their names cannot be read, the result is false.
    if (folder_has_entries(path) != true) return true;
    const auto names = folder_entry_names(path);
    return names && std::ranges::all_of(*names, test);
}

// Empty, or holding only what an uninstall leaves (the launcher's user data)
// and this run's own log.
bool holds_only_user_data(const std::string& path) {
    return holds_only(path, [&](const std::string& name) {
        return is_preserved_name(name) || leads_only_to_own_log(path, name);
    });
}


}  // namespace

// Without a folder there is no record and no unrecorded installation, so nothing in it is later
// taken for an earlier installation's.
TargetState inspect_target(const std::string& path) {
    TargetState state;
    state.existed_before = attributes_following_links(path).has_value();
    state.empty_before = dir_is_empty(path);
    if (state.existed_before) {
        state.record = read_install_record(path);
        // An installation of an earlier version has the launcher and no
        // record; an uninstall.exe alone may be any program's.
        state.unrecorded_installation =
            !state.record && is_plain_file(join_path(path, LAUNCHER_EXE_NAME));
    }
    return state;
}

// Stricter than holds_only_user_data: the run's own log is ignored, but preserved user data makes
// the folder count as not empty.
bool dir_is_empty(const std::string& path) {
    return holds_only(path, [&](const std::string& name) { return leads_only_to_own_log(path, name); });
}

// Without overwrite, a folder with foreign content is refused before anything is created. The
// created list may be null when the caller keeps no journal.
Result<void, InstallError> prepare_target_dir(const std::string& path, bool overwrite,
                                              std::vector<std::string>* created) {
    if (attributes_following_links(path) && !overwrite && !holds_only_user_data(path))
        return std::unexpected(InstallError{TargetNotEmptyError{path}});
    // Only the folder itself goes into the journal: parents made on the way
    // stay after a failure, they may be shared with other programs.
    std::vector<std::string> made_here;
    if (auto made = create_folders(path, &made_here); !made) return io_error(made.error());
    // Folders are listed from the outside in, so the last one is the target. For "C:\a\b\c" with
    // only "C:\a" present, b and c are made and only c is passed on.
    if (created && !made_here.empty()) created->push_back(made_here.back());
    return {};
}

// With a record, exactly its entries count as the earlier installation. An unrecorded one is
// assumed to have had the files of the new payload, and in any other folder nothing is claimed, so
// other programs' files are not cleaned away.
std::vector<RecordedEntry> earlier_installation_entries(const TargetState& before,
                                                        const std::vector<RecordedEntry>& payload) {
    if (before.record) return before.record->entries;
    if (before.unrecorded_installation) return payload;
    return {};
}

// Removes the whole earlier installation, including files the payload brings again. Nothing of
// this enters the journal, so rollback_extraction cannot bring it back.
void clean_install_dir(const std::string& path, const TargetState& before,
                       const std::vector<RecordedEntry>& payload) {
    remove_recorded_entries(path, earlier_installation_entries(before, payload), UserData::Untouched);
}

// Removes just what the new payload no longer has: if the earlier record lists a.dll and b.dll and
// the payload has b.dll, only a.dll goes. For an unrecorded installation both lists are the same
// and nothing is removed.
void clean_obsolete_entries(const std::string& path, const TargetState& before,
                            const std::vector<RecordedEntry>& payload) {
    std::vector<RecordedEntry> obsolete;
    for (const RecordedEntry& entry : earlier_installation_entries(before, payload))
        if (!lists_entry(payload, entry.kind, entry.path)) obsolete.push_back(entry);
    remove_recorded_entries(path, obsolete, UserData::Untouched);
}

std::vector<RecordedEntry> payload_entries(const ZipArchive& archive) {
    InstallRecord entries;
    for (std::uint64_t i = 0; i < archive.entry_count(); ++i) {
        const auto info = archive.entry(i);
        // An unreadable entry is passed over here without an error; extract_archive stops at the
        // same entry and reports it.
        if (!info) continue;
        const auto safe = safe_relative_path(info->name);
        if (!safe) continue;
        // The separator that marks a folder entry is cut off, since the record keeps the kind
        // separately: "data/" is recorded as the folder "data".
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

// Files in use are collected to the end, so the user hears about all of them at once, with the
// programs holding them. Any other obstacle ends the check at that file.
Result<void, InstallError> check_files_replaceable(const std::string& dest, const TargetState& before,
                                                   const std::vector<RecordedEntry>& payload) {
    FilesInUseError in_use;
    for (const std::string& relative : files_to_check(before, payload)) {
        // Never opened through a link: the extraction refuses to write there anyway.
        if (reaches_through_link(dest, relative)) continue;
        const std::string path = join_path(dest, relative);
        const auto checked = check_replaceable(path);
        if (checked) continue;
        if (!is_in_use(checked.error()))
            return std::unexpected(InstallError{FileNotReplaceableError{path, checked.error()}});
        in_use.paths.push_back(path);
    }
    if (in_use.paths.empty()) return {};
    in_use.programs = programs_holding(in_use.paths);
    return std::unexpected(InstallError{std::move(in_use)});
}

// Has to run before extract_archive: write_file_entry takes a temporary file that already exists
// for one journaled in this run, so a leftover would be missing from the commit.
void clear_interrupted_run(const std::string& dest, const std::vector<RecordedEntry>& payload) {
    for (const RecordedEntry& entry : payload)
        if (entry.kind == RecordedKind::File && !reaches_through_link(dest, entry.path))
            clear_leftovers(join_path(dest, entry.path));
}

// Final names stay untouched here. After an error the journal holds what was made so far, and the
// caller passes it to rollback_extraction.
Result<void, InstallError> extract_archive(const ZipArchive& archive, const std::string& dest,
                                           const ProgressSink& progress,
                                           ExtractionJournal& journal) {
    // The one data buffer: entries stream through it, none is held whole.
    std::array<std::byte, 8 * 1024> buffer;
    const std::uint64_t total = archive.entry_count();
    for (std::uint64_t i = 0; i < total; ++i) {
        const auto info = archive.entry(i);
        if (!info) return std::unexpected(InstallError{info.error()});
        // Opened before the name is examined, so a password or an unsupported method fails the run
        // even for an entry that would be skipped. Errors while reading the data come later, as
        // OsError.
        auto stream = archive.open_entry(i);
        if (!stream) return std::unexpected(InstallError{stream.error()});

        const auto relative = safe_relative_path(info->name);
        if (!relative) continue;  // would land outside dest: skipped, not reported
        const std::string out = join_path(dest, *relative);
        // A link left in the folder (a preserved name, or one that cleaning
        // could not remove) must not carry the data to whatever it points at.
        if (reaches_through_link(dest, *relative))
            return io_error(OsError::described("not written through a link: " + out));
        if (is_folder_entry_name(info->name)) {
            if (auto made = create_journaled_folders(dest, out, journal); !made) return made;
        } else if (auto written = write_file_entry(*stream, dest, *relative, buffer, journal);
                   !written) {
            return written;
        }
        // Counts positions in the archive, and a skipped entry sends no event: with the second of
        // three skipped, the sink sees 1/3 and then 3/3.
        progress(InstallEvent::extracting(i + 1, total));
    }
    return {};
}

// Stops at the first failure with the earlier files already in place. The committed flag is set
// only after a successful move, so rollback_extraction can tell the two groups apart.
Result<void, InstallError> commit_extracted_files(ExtractionJournal& journal) {
    for (StagedFile& file : journal.staged) {
        if (auto placed = replace_with_staged(file.staged_path, file.final_path, file.backup_path, file.had_old);
            !placed)
            return io_error(placed.error());
        file.committed = true;
        log_info("file written: " + file.final_path + (file.had_old ? " (replacing the earlier one)" : ""));
    }
    return {};
}

// Call this only once no rollback can follow, because the backups are what rollback_extraction
// restores from. A backup that cannot be deleted does not fail the installation.
void discard_replaced_files(const ExtractionJournal& journal) {
    for (const StagedFile& file : journal.staged)
        if (file.had_old) (void)remove_file(file.backup_path);
}

// A data folder that cannot be made is not an error. Those made here enter the journal, so the new
// record lists them and a rollback removes them while empty.
void create_data_folders(const std::string& dest, ExtractionJournal& journal) {
    for (const std::string_view name : DATA_FOLDER_NAMES)
        (void)create_journaled_folders(dest, join_path(dest, name), journal);
}

void rollback_extraction(const std::string& dest, const TargetState& before,
                         const std::vector<RecordedEntry>&, const ExtractionJournal& journal) {
    // Files come before folders, because a folder is removed only when empty. A committed file
    // gets its earlier version back, or is deleted if there was none.
    for (auto file = journal.staged.rbegin(); file != journal.staged.rend(); ++file) {
        if (!file->committed) {
            (void)remove_file(file->staged_path);
            if (file->had_old) (void)remove_file(file->backup_path);
        } else if (file->had_old) (void)restore_backup(file->backup_path, file->final_path);
        else (void)remove_file(file->final_path);
    }
    // Newest first, so that children go before their parents: with "data" and then "data\x"
    // created, "data" is not empty until "data\x" is gone.
    for (auto folder = journal.created_folders.rbegin(); folder != journal.created_folders.rend();
         ++folder)
        remove_empty_folder(*folder);
    if (!before.existed_before) remove_empty_folder(dest);
}

InstallRecord record_after_install(const std::string& dest, const TargetState& before,
                                   const ExtractionJournal& journal) {
    InstallRecord record;
    record.product_version = std::string(PRODUCT_VERSION);
    for (const RecordedEntry& entry : journal.written) add_recorded_entry(record, entry);
    for (const std::string_view name : DATA_FOLDER_NAMES) {
        const std::string path = join_path(dest, name);
        // A data folder that was there before is claimed only if the earlier record lists it or
        // the folder held an unrecorded installation. Otherwise it belongs to someone else and
        // stays out of the record.
        const bool ours = (before.record && lists_entry(before.record->entries, RecordedKind::Folder,
                                                      std::string(name))) ||
                          (before.unrecorded_installation && is_folder(path));
        if (ours && is_folder(path)) add_recorded_entry(record, {RecordedKind::Folder, std::string(name)});
    }
    // What the earlier installation left and cleaning could not remove stays ours.
    if (before.record) {
        for (const RecordedEntry& entry : before.record->entries) {
            const std::string path = join_path(dest, entry.path);
            // Must see the disk after cleaning, or entries just removed would be recorded again.
            // The kind has to match too: a recorded file whose name is now a folder is dropped.
            const bool there = entry.kind == RecordedKind::File ? is_plain_file(path) : is_folder(path);
            if (there) add_recorded_entry(record, entry);
        }
    }
    return record;
}

}  // namespace tamrik
