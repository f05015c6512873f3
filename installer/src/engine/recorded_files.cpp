/*
 * Keeps the installation record on disk and removes what a record lists. Reading and writing join
 * the file work to the parser and formatter of the record, while RecordSnapshot holds the raw
 * bytes so that an earlier record can be put back unchanged. Removal goes through the entries one
 * by one and carries on after a failure, giving back the files that stayed.
 */
#include "engine/recorded_files.h"

#include "engine/preserved_names.h"
#include "system/file_listing.h"
#include "system/file_removal.h"
#include "system/output_file.h"
#include "text.h"

namespace tamrik {
namespace {

bool is_record_itself(const RecordedEntry& entry) {
    return equal_ignoring_ascii_case(entry.path, INSTALL_RECORD_NAME);
}

}  // namespace

std::optional<InstallRecord> read_install_record(const std::string& folder) {
    const auto text = read_small_file(join_path(folder, INSTALL_RECORD_NAME), INSTALL_RECORD_MAX_BYTES);
    if (!text) return std::nullopt;
    return parse_install_record(*text);
}

Result<void, OsError> write_install_record(const std::string& folder, const InstallRecord& record) {
    return replace_file(join_path(folder, INSTALL_RECORD_NAME), format_install_record(record));
}

RecordSnapshot RecordSnapshot::take(const std::string& folder) {
    RecordSnapshot snapshot;
    snapshot.path_ = join_path(folder, INSTALL_RECORD_NAME);
    if (auto bytes = read_small_file(snapshot.path_, INSTALL_RECORD_MAX_BYTES)) snapshot.bytes_ = std::move(*bytes);
    return snapshot;
}

void RecordSnapshot::restore() const {
    // When take() read no bytes, the record file is removed instead, so one written since then
    // does not remain. Failures here are not reported.
    if (bytes_) (void)replace_file(path_, *bytes_);
    else (void)remove_file(path_);
}

std::vector<StayedFile> remove_recorded_entries(const std::string& folder,
                                                 const std::vector<RecordedEntry>& entries,
                                                 UserData user_data) {
    std::vector<StayedFile> stayed;
    // Files must go before the folder that holds them, or the folder would not yet be empty when
    // its turn comes.
    for (const RecordedEntry& entry : in_removal_order(entries)) {
        // Read back from disk, so checked again here whoever built the list.
        const auto path = recordable_path(entry.path);
        if (!path || is_record_itself(entry)) continue;
        const bool user_data_below = is_preserved_name(first_path_part(*path));
        // Files below a preserved name stay whatever the mode; folders there are tried only when
        // user_data is not Untouched.
        if (user_data_below &&
            (user_data == UserData::Untouched || entry.kind == RecordedKind::File))
            continue;
        if (reaches_through_link(folder, *path)) continue;
        const std::string full = join_path(folder, *path);
        if (entry.kind == RecordedKind::File) {
            if (auto removed = remove_file(full); !removed) stayed.push_back({full, removed.error()});
        } else {
            // Nothing is reported for a folder, so the result lists files only.
            remove_empty_folder(full);
        }
    }
    return stayed;
}

}  // namespace tamrik
