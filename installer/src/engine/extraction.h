#pragma once
// Preparing the target folder, cleaning an earlier installation down to the
// launcher's user data, extracting the archive and undoing a failed extraction.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive.h"
#include "engine/install_types.h"

namespace tamrik {

// Top-level entries of an install folder that cleaning never removes.
inline constexpr std::array<std::string_view, 6> PRESERVED_NAMES = {
    "game", "screenshots", "downloads", "logs", "backup", "version.txt"};

// Exact length, ASCII letters compared without case.
bool is_preserved_name(std::string_view name);

// True when the folder holds VelmoraLauncher.exe or uninstall.exe as a file at
// its top level. Only such a folder is ever cleaned: a folder the user picked
// for some other purpose keeps everything it holds.
bool holds_earlier_installation(const std::string& path);

// What the pipeline records about the target before it touches it.
struct TargetState {
    bool existed_before = false;  // attributes readable, following links
    bool empty_before = true;     // dir_is_empty
    bool held_installation = false;  // holds_earlier_installation
};
TargetState inspect_target(const std::string& path);

// True when the folder cannot be listed or has no first entry.
bool dir_is_empty(const std::string& path);

// Refuses a non-empty folder unless overwrite is set, then creates the folder
// with its missing parents. Deletes nothing.
Result<void, InstallError> prepare_target_dir(const std::string& path, bool overwrite);

// Removes every top-level entry except PRESERVED_NAMES, but only from a folder
// that holds an earlier installation; any other folder is left as it is.
// Links are removed, never followed. Best effort, silent.
void clean_install_dir(const std::string& path);

// What one extraction created, so that a failure in a folder that was not an
// installation removes exactly that and nothing the user had there.
struct ExtractionJournal {
    std::vector<std::string> created_files;    // did not exist before they were written
    std::vector<std::string> created_folders;  // in creation order, parents first
};

// Writes every entry below dest through one 8 KiB buffer and reports an
// Extracting event after each written entry. Entries without a safe relative
// path are skipped without an event.
Result<void, InstallError> extract_archive(const ZipArchive& archive, const std::string& dest,
                                           const ProgressSink& progress,
                                           ExtractionJournal& journal);

// Undoes a failed extract_archive: a folder that was new or empty goes
// entirely; an earlier installation is cleaned down to its preserved entries;
// any other folder loses only what the journal lists. Best effort, silent.
void rollback_extraction(const std::string& dest, const TargetState& before,
                         const ExtractionJournal& journal);

}  // namespace tamrik
