#pragma once
// Preparing the target folder, cleaning an earlier installation out of it (only
// what that installation created), extracting the archive and undoing a failed
// extraction.
#include <optional>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/install_record.h"
#include "engine/install_types.h"
#include "engine/preserved_names.h"

namespace tamrik {

// What the pipeline records about the target before it touches it.
struct TargetState {
    bool existed_before = false;  // attributes readable, following links
    bool empty_before = true;     // dir_is_empty
    // The earlier installation's record, when the folder holds a readable one.
    std::optional<InstallRecord> record;
    // VelmoraLauncher.exe without a record: installed by an earlier version
    // of this installer, which wrote no record.
    bool unrecorded_installation = false;

    bool held_installation() const { return record.has_value() || unrecorded_installation; }
};
TargetState inspect_target(const std::string& path);

// True when the folder cannot be listed or holds nothing but this run's own
// log (leads_only_to_own_log).
bool dir_is_empty(const std::string& path);

// Refuses a non-empty folder unless overwrite is set (a folder that holds
// only the launcher's user data, as an uninstall leaves it, and this run's
// own log counts as empty; nothing in it is removed), then creates the folder
// with its missing parents, appending those it created to `created`. Deletes
// nothing.
Result<void, InstallError> prepare_target_dir(const std::string& path, bool overwrite,
                                              std::vector<std::string>* created = nullptr);

// What the earlier installation in the folder owns: its record's entries, or
// for an installation without a record the payload's own entry names. Nothing
// for any other folder.
std::vector<RecordedEntry> earlier_installation_entries(const TargetState& before,
                                                        const std::vector<RecordedEntry>& payload);

// Removes what the earlier installation owns (earlier_installation_entries),
// never the preserved names or anything below them, never anything unlisted.
// Links are removed as links or left, never followed. Best effort, silent.
void clean_install_dir(const std::string& path, const TargetState& before,
                       const std::vector<RecordedEntry>& payload);

// After a successful installation: removes what the earlier installation
// owned and the new payload does not bring (as clean_install_dir does, the
// payload's names left out).
void clean_obsolete_entries(const std::string& path, const TargetState& before,
                            const std::vector<RecordedEntry>& payload);

// The archive's entries as they land below the folder (unsafe names left out).
std::vector<RecordedEntry> payload_entries(const ZipArchive& archive);

// A file written under a temporary name beside its final one.
struct StagedFile {
    std::string final_path;
    std::string staged_path;
    std::string backup_path;
    bool committed = false;  // renamed into place
    bool had_old = false;    // the file it replaced is kept at backup_path
};

// What one run created or replaced, so that a failure takes back exactly that
// and the record lists exactly what the installation owns.
struct ExtractionJournal {
    std::vector<StagedFile> staged;            // in extraction order
    std::vector<std::string> created_folders;  // in creation order, parents first
    std::vector<RecordedEntry> written;        // relative: every file and folder written
};

// Before anything changes: every file the archive will replace and every
// file of the earlier installation (earlier_installation_entries, user data
// left out) must be replaceable or removable now. Files that other programs
// hold open fail all together with FilesInUseError, naming those programs
// when the system can tell; a file that may not be written fails with
// FileNotReplaceableError.
Result<void, InstallError> check_files_replaceable(const std::string& dest, const TargetState& before,
                                                   const std::vector<RecordedEntry>& payload);

// The files check_files_replaceable opens, relative to the folder: the
// payload's, then the earlier installation's that the payload does not list
// and that are not user data.
std::vector<std::string> files_to_check(const TargetState& before, const std::vector<RecordedEntry>& payload);

// Clears what a killed earlier run may have left under the payload's names.
void clear_interrupted_run(const std::string& dest, const std::vector<RecordedEntry>& payload);

// Writes every entry below dest through one 8 KiB buffer and reports an
// Extracting event after each written entry. Files are written under a
// temporary name beside their final one and stay there until
// commit_extracted_files: an earlier installation is untouched until then.
// Entries without a safe relative path are skipped without an event.
Result<void, InstallError> extract_archive(const ZipArchive& archive, const std::string& dest,
                                           const ProgressSink& progress,
                                           ExtractionJournal& journal);

// Renames every written file into place, keeping each file it replaces.
Result<void, InstallError> commit_extracted_files(ExtractionJournal& journal);

// After a successful installation: the replaced files are no longer needed.
void discard_replaced_files(const ExtractionJournal& journal);

// Creates the launcher's data folders below dest (a folder already there is
// left as it is); those it creates go into the journal. Failures are ignored:
// the launcher creates them itself when they are missing.
void create_data_folders(const std::string& dest, ExtractionJournal& journal);

// Undoes a failed run: the files that were replaced are put back, the files
// and folders this run created go. Everything else stays. Best effort, silent.
void rollback_extraction(const std::string& dest, const TargetState& before,
                         const std::vector<RecordedEntry>& payload,
                         const ExtractionJournal& journal);

// The record of the installation this run leaves: what it wrote, the data
// folders, and what the earlier record listed that is still there.
InstallRecord record_after_install(const std::string& dest, const TargetState& before,
                                   const ExtractionJournal& journal);

}  // namespace tamrik
