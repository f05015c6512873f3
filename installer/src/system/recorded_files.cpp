/*
 * Reads, writes and restores the installation record, and removes the files and folders it lists.
 * Work on a held InstallFolder goes through that object; only the early look by path joins a path
 * itself. A snapshot is taken before a run changes the record and restored if the run fails.
 * Removal skips entries that it must not touch and collects the files that it failed to remove.
 */
#include "system/recorded_files.h"

#include "common/text.h"
#include "engine/preserved_names.h"
#include "system/output_file.h"

namespace tamrik {
namespace {

bool is_record_itself(const RecordedEntry& entry) {
    // Windows file names ignore case, so a record listed under another spelling is still the
    // record.
    return equal_ignoring_ascii_case(entry.path, INSTALL_RECORD_NAME);
}

}  // namespace

std::optional<InstallRecord> read_install_record(const InstallFolder& folder) {
    const auto text = folder.read_small_file(INSTALL_RECORD_NAME, INSTALL_RECORD_MAX_BYTES);
    if (!text) return std::nullopt;
    return parse_install_record(*text);
}

std::optional<InstallRecord> read_install_record(const std::string& folder) {
    const auto text = read_small_file(join_path(folder, INSTALL_RECORD_NAME), INSTALL_RECORD_MAX_BYTES);
    if (!text) return std::nullopt;
    return parse_install_record(*text);
}

Result<void, OsError> write_install_record(InstallFolder& folder, const InstallRecord& record) {
    return folder.replace_file(INSTALL_RECORD_NAME, format_install_record(record));
}

RecordSnapshot RecordSnapshot::take(const InstallFolder& folder) {
    RecordSnapshot snapshot;
    if (auto bytes = folder.read_small_file(INSTALL_RECORD_NAME, INSTALL_RECORD_MAX_BYTES))
        snapshot.bytes_ = std::move(*bytes);
    return snapshot;
}

void RecordSnapshot::restore(InstallFolder& folder) const {
    // Without saved bytes the record is removed, so a run that started with none leaves none
    // behind.
    if (bytes_) (void)folder.replace_file(INSTALL_RECORD_NAME, *bytes_);
    else (void)folder.remove_file(INSTALL_RECORD_NAME);
}

std::vector<StayedFile> remove_recorded_entries(InstallFolder& folder,
                                                 const std::vector<RecordedEntry>& entries,
                                                 UserData user_data) {
    std::vector<StayedFile> stayed;
    for (const RecordedEntry& entry : in_removal_order(entries)) {
        // Read back from disk, so checked again here whoever built the list.
        const auto path = recordable_path(entry.path);
        // An entry whose path is refused, or that names the record, is passed over and not
        // reported as stayed.
        if (!path || is_record_itself(entry)) continue;
        const bool user_data_below = is_preserved_name(first_path_part(*path));
        // Below a preserved name a file stays in both modes, and a folder gets past this test only
        // with EmptyFoldersGo.
        if (user_data_below &&
            (user_data == UserData::Untouched || entry.kind == RecordedKind::File))
            continue;
        // Opened name by name below the held folder: nothing through a link.
        if (entry.kind == RecordedKind::File) {
            if (auto removed = folder.remove_file(*path); !removed)
                stayed.push_back({folder.full_path(*path), removed.error()});
        } else {
            // Only files are reported as stayed: a folder that still holds something, such as the
            // user's own files, is an expected outcome.
            folder.remove_empty_folder(*path);
        }
    }
    return stayed;
}

}  // namespace tamrik
