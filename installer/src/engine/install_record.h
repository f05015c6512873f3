#pragma once
// The installation record: a small text file inside the install folder that
// lists what the installation created there, so that cleaning before a
// re-install and the uninstaller remove exactly that and nothing the user or
// another program put beside it. Pure: no Windows headers.
//
// Format (UTF-8, one item per line, lines end in LF; CR before LF is ignored):
//
//     velmora-install-record 1
//     product Velmora
//     version 1.0.5
//     file VelmoraLauncher.exe
//     folder game
//
// The first line names the format and its version; "product" and "version"
// come once each, before the entries. Each entry is "file " or "folder "
// followed by a path relative to the install folder, its parts separated by
// "\". A record with another first line, another product, a line of an
// unknown kind or a missing "version" counts as no record at all. An entry
// whose path is not a plain relative path (absolute, a drive, "." or "..",
// a device name, characters Windows does not allow in a name, a part ending
// in a dot or a blank) is dropped when the record is read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

inline constexpr std::string_view INSTALL_RECORD_NAME = "velmora-install.record";
inline constexpr std::string_view INSTALL_RECORD_HEADER = "velmora-install-record 1";
inline constexpr std::string_view INSTALL_RECORD_PRODUCT = "Velmora";
// A record is a few lines; anything larger is not one of ours.
inline constexpr std::size_t INSTALL_RECORD_MAX_BYTES = 1024 * 1024;

enum class RecordedKind { File, Folder };

struct RecordedEntry {
    RecordedKind kind = RecordedKind::File;
    std::string path;  // relative, parts separated by "\"
    friend bool operator==(const RecordedEntry&, const RecordedEntry&) = default;
};

struct InstallRecord {
    std::string product_version;
    std::vector<RecordedEntry> entries;
};

// The path in its recorded form ("sub\file.bin"), or nothing when it is not a
// plain relative path below the folder. "/" and "\" both separate on input.
std::optional<std::string> recordable_path(std::string_view relative);

// Whether an entry of that kind and path (ASCII letters compared without
// case, as Windows does) is among the entries.
bool lists_entry(const std::vector<RecordedEntry>& entries, RecordedKind kind, std::string_view path);

// Adds the entry unless one of the same kind and path (ASCII letters compared
// without case, as Windows does) is there already.
void add_recorded_entry(InstallRecord& record, RecordedEntry entry);

std::string format_install_record(const InstallRecord& record);
std::optional<InstallRecord> parse_install_record(std::string_view text);

// The first part of a recorded path ("game" for "game\saves").
std::string_view first_path_part(std::string_view recorded_path);

// Deepest paths first, so a folder comes after what it holds.
std::vector<RecordedEntry> in_removal_order(std::vector<RecordedEntry> entries);

}  // namespace tamrik
