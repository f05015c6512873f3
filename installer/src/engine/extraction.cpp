#include "engine/extraction.h"

#include <array>
#include <cstddef>
#include <filesystem>

#include "engine/safe_path.h"
#include "product.h"
#include "system/file_system.h"
#include "text.h"

namespace tamrik {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// Leaves only PRESERVED_NAMES; the caller has decided the folder is an installation.
void remove_all_but_preserved(const std::string& path) {
    remove_entries_except(path, is_preserved_name);
}

std::optional<std::string> parent_of(const std::string& path) {
    const std::filesystem::path parent = path_from_utf8(path).parent_path();
    if (parent.empty()) return std::nullopt;
    return path_to_utf8(parent);
}

Result<void, InstallError> io_error(OsError error) {
    return std::unexpected(InstallError{std::move(error)});
}

Result<void, InstallError> write_file_entry(ZipEntryStream& stream, const std::string& out,
                                            std::span<std::byte> buffer,
                                            ExtractionJournal& journal) {
    if (const auto parent = parent_of(out)) {
        if (auto made = create_folders(*parent, &journal.created_folders); !made)
            return io_error(made.error());
    }
    auto file = OutputFile::create(out);
    if (!file) return io_error(file.error());
    if (!file->existed()) journal.created_files.push_back(out);
    for (;;) {
        const auto got = stream.read(buffer);
        if (!got) return io_error(got.error());
        if (*got == 0) return {};
        if (auto written = file->write_all(buffer.first(*got)); !written)
            return io_error(written.error());
    }
}

}  // namespace

bool is_preserved_name(std::string_view name) {
    for (const std::string_view preserved : PRESERVED_NAMES)
        if (equal_ignoring_ascii_case(name, preserved)) return true;
    return false;
}

bool holds_earlier_installation(const std::string& path) {
    return is_plain_file(join_path(path, LAUNCHER_EXE_NAME)) ||
           is_plain_file(join_path(path, UNINSTALLER_EXE_NAME));
}

TargetState inspect_target(const std::string& path) {
    TargetState state;
    state.existed_before = attributes_following_links(path).has_value();
    state.empty_before = dir_is_empty(path);
    state.held_installation = state.existed_before && holds_earlier_installation(path);
    return state;
}

bool dir_is_empty(const std::string& path) {
    const auto has_entries = folder_has_entries(path);
    return !has_entries || !*has_entries;
}

Result<void, InstallError> prepare_target_dir(const std::string& path, bool overwrite) {
    if (attributes_following_links(path) && !overwrite && folder_has_entries(path) == true)
        return std::unexpected(InstallError{TargetNotEmptyError{path}});
    if (auto made = create_folders(path); !made) return io_error(made.error());
    return {};
}

void clean_install_dir(const std::string& path) {
    if (!holds_earlier_installation(path)) return;
    remove_all_but_preserved(path);
}

Result<void, InstallError> extract_archive(const ZipArchive& archive, const std::string& dest,
                                           const ProgressSink& progress,
                                           ExtractionJournal& journal) {
    // The one data buffer: entries stream through it, none is held whole.
    std::array<std::byte, 8 * 1024> buffer;
    const std::uint64_t total = archive.entry_count();
    for (std::uint64_t i = 0; i < total; ++i) {
        const auto info = archive.entry(i);
        if (!info) return std::unexpected(InstallError{info.error()});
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
            if (auto made = create_folders(out, &journal.created_folders); !made)
                return io_error(made.error());
        } else if (auto written = write_file_entry(*stream, out, buffer, journal); !written) {
            return written;
        }
        progress(InstallEvent::extracting(i + 1, total));
    }
    return {};
}

void rollback_extraction(const std::string& dest, const TargetState& before,
                         const ExtractionJournal& journal) {
    if (!before.existed_before || before.empty_before) {
        remove_tree(dest);
        return;
    }
    if (before.held_installation) {
        remove_all_but_preserved(dest);
        return;
    }
    // Someone else's folder: take back exactly what this extraction added.
    for (const std::string& file : journal.created_files) remove_file(file);
    for (auto folder = journal.created_folders.rbegin(); folder != journal.created_folders.rend();
         ++folder)
        remove_empty_folder(*folder);
}

}  // namespace tamrik
