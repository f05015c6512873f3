#pragma once
// The files of an installation: cleaning an earlier installation out of the
// folder (only what that installation created), extracting the archive under
// temporary names, committing them and undoing a failed extraction. The
// folder itself, its state and its preparation: setup/target_folder.h.
#include <optional>
#include <string>
#include <vector>

#include "common/install_types.h"
#include "engine/archive.h"
#include "engine/folder_access.h"
#include "engine/install_record.h"
#include "engine/preserved_names.h"
#include "setup/target_folder.h"
#include "system/install_folder.h"
#include "system/output_file.h"

namespace tamrik {

// What the earlier installation in the folder owns: its record's entries, or
// for an installation without a record the payload's own entry names. Nothing
// for any other folder.
std::vector<RecordedEntry> earlier_installation_entries(const TargetState& before,
                                                        const std::vector<RecordedEntry>& payload);

// After a successful installation: removes what the earlier installation
// owned (earlier_installation_entries) and the new payload does not bring,
// never the preserved names or anything below them, never anything unlisted.
// Links are removed as links or left, never followed. Best effort, silent.
void clean_obsolete_entries(InstallFolder& folder, const TargetState& before,
                            const std::vector<RecordedEntry>& payload);

// The archive's entries as they land below the folder (unsafe names left out).
std::vector<RecordedEntry> payload_entries(const ZipArchive& archive);

// A file written under a temporary name beside its final one. Names are
// relative to the install folder.
struct StagedFile {
    std::string final_name;
    std::string staged_name;
    std::string backup_name;
    // Held from its writing until it is renamed into place: the file renamed
    // is the one this run wrote.
    std::optional<OutputFile> file;
    bool committed = false;  // renamed into place
    bool had_old = false;    // the file it replaced is kept at backup_name
};

// What one run created or replaced, so that a failure takes back exactly that
// and the record lists exactly what the installation owns.
struct ExtractionJournal {
    std::vector<StagedFile> staged;            // in extraction order
    std::vector<std::string> created_folders;  // relative, in creation order, parents first
    std::vector<RecordedEntry> written;        // relative: every file and folder written
};

// Before anything changes: every file the archive will replace and every
// file of the earlier installation (earlier_installation_entries, user data
// left out) must be replaceable or removable now. Files that other programs
// hold open fail all together with FilesInUseError, naming those programs
// when the system can tell; a file that may not be written fails with
// FileNotReplaceableError.
Result<void, InstallError> check_files_replaceable(const InstallFolder& folder, const TargetState& before,
                                                   const std::vector<RecordedEntry>& payload);

// The programs that hold any of the files: those started from one of them,
// then the ones the system's Restart Manager names.
std::vector<HoldingProgram> programs_holding_files(const std::vector<std::string>& paths);

// The files check_files_replaceable opens, relative to the folder: the
// payload's, then the earlier installation's that the payload does not list
// and that are not user data.
std::vector<std::string> files_to_check(const TargetState& before, const std::vector<RecordedEntry>& payload);

// Clears what a killed earlier run may have left under the payload's names:
// a temporary file goes, a kept earlier file is put back when its final name
// is missing and goes otherwise. A leftover that cannot be cleared stops the
// run (FileNotReplaceableError) before anything has changed.
Result<void, InstallError> clear_interrupted_run(InstallFolder& folder, const std::vector<RecordedEntry>& payload);

// Writes every entry below the folder through one 8 KiB buffer and reports an
// Extracting event after each written entry. Files are written as new files
// under a temporary name beside their final one and stay there until
// commit_extracted_files: an earlier installation is untouched until then.
// Entries without a safe relative path are skipped without an event.
Result<void, InstallError> extract_archive(const ZipArchive& archive, InstallFolder& folder,
                                           const ProgressSink& progress, ExtractionJournal& journal);

// Renames every written file into place, keeping each file it replaces.
Result<void, InstallError> commit_extracted_files(InstallFolder& folder, ExtractionJournal& journal);

// After a successful installation: the replaced files are no longer needed.
void discard_replaced_files(InstallFolder& folder, const ExtractionJournal& journal);

// Creates the launcher's data folders in the install folder (a folder already
// there is left as it is); those it creates go into the journal. Failures are
// ignored: the launcher creates them itself when they are missing.
void create_data_folders(InstallFolder& folder, ExtractionJournal& journal);

// Undoes a failed run: the files that were replaced are put back, the files
// and folders this run created go, the install folder too when this run made
// it. Everything else stays. Best effort, silent.
void rollback_extraction(InstallFolder& folder, const TargetState& before, ExtractionJournal& journal);

// Takes back this run's files (rollback_extraction), noting it in the run's
// record.
void take_back_files(InstallFolder& folder, const TargetState& before, ExtractionJournal& journal);

// The files of one installation into the open folder, the one entry point
// for it: nothing changes before every file to be replaced or removed can be
// (a launcher still running fails the run here, with the earlier one whole),
// an interrupted run's leftovers are cleared, the entries land under
// temporary names and the complete set is renamed into place, then the data
// folders are made. A failure takes back what this run wrote.
Result<void, InstallError> install_files(const ZipArchive& archive, InstallFolder& folder,
                                         const TargetState& before, const std::vector<RecordedEntry>& payload,
                                         const ProgressSink& progress, ExtractionJournal& journal);

// The record of the installation this run leaves: what it wrote, the data
// folders, and what the earlier record listed that is still there.
InstallRecord record_after_install(const InstallFolder& folder, const TargetState& before,
                                   const ExtractionJournal& journal);

}  // namespace tamrik
