#pragma once
// Preparing the target folder, cleaning an earlier installation out of it (only
// what that installation created), extracting the archive and undoing a failed
// extraction.
#include <optional>
#include <string>
#include <vector>

#include "common/install_types.h"
#include "engine/archive.h"
#include "engine/folder_access.h"
#include "engine/install_record.h"
#include "engine/preserved_names.h"
#include "system/install_folder.h"
#include "system/output_file.h"

namespace tamrik {

// What the pipeline records about the target before it touches it.
struct TargetState {
    bool existed_before = false;  // the folder was there before this run
    bool empty_before = true;     // dir_is_empty
    // The earlier installation's record, when the folder holds a readable one.
    std::optional<InstallRecord> record;
    // VelmoraLauncher.exe without a record: installed by an earlier version
    // of this installer, which wrote no record.
    bool unrecorded_installation = false;

    bool held_installation() const { return record.has_value() || unrecorded_installation; }
};
// What the open folder holds (existed_before is set).
TargetState inspect_target(const InstallFolder& folder);
// The same for a folder named by path, for questions asked before an
// installation (nothing is changed on the answer alone).
TargetState inspect_target(const std::string& path);

// True when the folder cannot be listed or holds nothing but this run's own
// log (leads_only_to_own_log).
bool dir_is_empty(const std::string& path);

// The install folder, open for the run, and what it held before.
struct OpenedTarget {
    InstallFolder folder;
    TargetState before;
};

// Creates the folder with its missing parents when it is missing, each with
// the installation's protected access list (install_folder_sddl), opens it
// once (InstallFolder::open: a link in its place or on the way is refused)
// and refuses a non-empty folder unless overwrite is set (a folder that holds
// only the launcher's user data, as an uninstall leaves it, and this run's
// own log counts as empty; nothing in it is removed). An existing folder for
// all users that other accounts may change gets the protected list when it
// holds only this product's installation or user data, and is refused
// otherwise (FolderOpenToOthersError); a per-user installation into a folder
// holding another account's installation is refused
// (ForeignInstallationError). Deletes nothing.
Result<OpenedTarget, InstallError> open_target_dir(const std::string& path, bool overwrite,
                                                   InstallScope scope = InstallScope::PerUser);

// What the earlier installation in the folder owns: its record's entries, or
// for an installation without a record the payload's own entry names. Nothing
// for any other folder.
std::vector<RecordedEntry> earlier_installation_entries(const TargetState& before,
                                                        const std::vector<RecordedEntry>& payload);

// Removes what the earlier installation owns (earlier_installation_entries),
// never the preserved names or anything below them, never anything unlisted.
// Links are removed as links or left, never followed. Best effort, silent.
void clean_install_dir(InstallFolder& folder, const TargetState& before,
                       const std::vector<RecordedEntry>& payload);

// After a successful installation: removes what the earlier installation
// owned and the new payload does not bring (as clean_install_dir does, the
// payload's names left out).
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

// The record of the installation this run leaves: what it wrote, the data
// folders, and what the earlier record listed that is still there.
InstallRecord record_after_install(const InstallFolder& folder, const TargetState& before,
                                   const ExtractionJournal& journal);

}  // namespace tamrik
