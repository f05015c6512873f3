/*
 * Turns an InstallRecord into text and back, and puts its entries in an order fit for removal.
 * Reading splits the text into lines, checks the three fixed ones at the top, then passes each
 * path through recordable_path before add_recorded_entry stores it, so a parsed record holds only
 * plain relative paths without duplicates. Writing does no such check and expects paths already in
 * that form, since a line break inside one would split its entry.
 */
#include "engine/install_record.h"

#include <algorithm>

#include "common/text.h"
#include "engine/safe_path.h"

namespace tamrik {
namespace {

constexpr std::string_view FILE_PREFIX = "file ";
constexpr std::string_view FOLDER_PREFIX = "folder ";
constexpr std::string_view PRODUCT_PREFIX = "product ";
constexpr std::string_view VERSION_PREFIX = "version ";

bool is_plain_name(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    // Windows drops a trailing dot or blank: "game." would name "game".
    if (part.back() == '.' || part.back() == ' ') return false;
    for (const char c : part) {
        // Without the cast, a signed char would make the bytes of non-ASCII UTF-8 letters
        // negative, and they would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) return false;
    }
    return !is_device_name(part);
}

std::size_t depth_of(std::string_view path) {
    // Counts separators, so "VelmoraLauncher.exe" has depth 0 and "game\saves\a.bin" has depth 2.
    return static_cast<std::size_t>(std::ranges::count(path, '\\'));
}

}  // namespace

std::optional<std::string> recordable_path(std::string_view relative) {
    std::string recorded;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = relative.find_first_of("/\\", start);
        const std::string_view part =
            relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Empty parts fail here as well, which rules out an empty path, a leading or trailing
        // separator and a doubled one: "game/saves" becomes "game\saves", while "game/" and
        // "/game" give nothing.
        if (!is_plain_name(part)) return std::nullopt;
        if (!recorded.empty()) recorded += '\\';
        recorded += part;
        if (end == std::string_view::npos) return recorded;
        start = end + 1;
    }
}

bool lists_entry(const std::vector<RecordedEntry>& entries, RecordedKind kind, std::string_view path) {
    // The kind must match too, so a file and a folder of the same path count as two entries.
    return std::ranges::any_of(entries, [&](const RecordedEntry& known) {
        return known.kind == kind && equal_ignoring_ascii_case(known.path, path);
    });
}

void add_recorded_entry(InstallRecord& record, RecordedEntry entry) {
    if (!lists_entry(record.entries, entry.kind, entry.path)) record.entries.push_back(std::move(entry));
}

std::string format_install_record(const InstallRecord& record) {
    std::string text;
    text += INSTALL_RECORD_HEADER;
    text += '\n';
    text += PRODUCT_PREFIX;
    text += INSTALL_RECORD_PRODUCT;
    text += '\n';
    text += VERSION_PREFIX;
    text += record.product_version;
    text += '\n';
    for (const RecordedEntry& entry : record.entries) {
        text += entry.kind == RecordedKind::File ? FILE_PREFIX : FOLDER_PREFIX;
        text += entry.path;
        text += '\n';
    }
    return text;
}

std::optional<InstallRecord> parse_install_record(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break still counts. A text that ends in one gives no extra
        // empty line, because the loop stops once start reaches the size.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    // The header, product and version are tied to the first three lines, so a blank line among
    // them makes the record unreadable; blank lines are skipped only after them.
    if (lines.size() < 3 || lines[0] != INSTALL_RECORD_HEADER) return std::nullopt;
    if (lines[1] != std::string(PRODUCT_PREFIX) + std::string(INSTALL_RECORD_PRODUCT)) return std::nullopt;
    if (!lines[2].starts_with(VERSION_PREFIX)) return std::nullopt;

    InstallRecord record;
    record.product_version = std::string(lines[2].substr(VERSION_PREFIX.size()));
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        RecordedKind kind;
        std::string_view path;
        if (line.starts_with(FILE_PREFIX)) {
            kind = RecordedKind::File;
            path = line.substr(FILE_PREFIX.size());
        } else if (line.starts_with(FOLDER_PREFIX)) {
            kind = RecordedKind::Folder;
            path = line.substr(FOLDER_PREFIX.size());
        } else {
            return std::nullopt;  // not a record this program can read
        }
        // A path that could reach outside the folder is dropped, not trusted.
        if (const auto recorded = recordable_path(path)) add_recorded_entry(record, {kind, *recorded});
    }
    return record;
}

std::string_view first_path_part(std::string_view recorded_path) {
    return recorded_path.substr(0, recorded_path.find('\\'));
}

std::vector<RecordedEntry> in_removal_order(std::vector<RecordedEntry> entries) {
    // Sorting by depth alone would let a folder come before a file beside it, so files go first at
    // equal depth: "folder game", "file game\a.bin", "file x.exe" becomes "game\a.bin", "x.exe",
    // "game". Entries that tie keep their order in the record.
    std::ranges::stable_sort(entries, [](const RecordedEntry& a, const RecordedEntry& b) {
        const std::size_t da = depth_of(a.path);
        const std::size_t db = depth_of(b.path);
        if (da != db) return da > db;
        return a.kind == RecordedKind::File && b.kind == RecordedKind::Folder;
    });
    return entries;
}

}  // namespace tamrik
