/*
 * Records the uninstall entry and the shortcut files as they stand before a run, and puts them
 * back when the run fails. Each snapshot is taken before the first change and restored at most as
 * a best effort: failed calls while restoring are passed over, so one stubborn file or value does
 * not keep the rest from coming back. Taking the shortcut snapshot can fail, which is the caller's
 * cue to stop while nothing has been changed; taking the registry one cannot.
 */
#include "system/install_snapshot.h"

#include <windows.h>

#include "common/text.h"
#include "system/file_listing.h"
#include "system/file_removal.h"
#include "system/full_path.h"
#include "system/output_file.h"
#include "system/registry_names.h"
#include "system/shortcut_names.h"

namespace tamrik {
namespace {

HKEY hive_of(bool all_users) { return all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// A shortcut file is a few kilobytes; a larger file under its name is not
// read, and stops the run like one that cannot be read.
constexpr std::size_t SHORTCUT_MAX_BYTES = 1024 * 1024;

// Nothing there: the file or its folder does not exist.
bool is_absent(const OsError& error) {
    return error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND;
}

}  // namespace

UninstallEntrySnapshot UninstallEntrySnapshot::take(bool all_users) {
    UninstallEntrySnapshot snapshot;
    snapshot.all_users_ = all_users;
    HKEY key = nullptr;
    // A key that cannot be opened counts as no entry: `existed_` stays false, and a restore then
    // only deletes.
    if (RegOpenKeyExW(hive_of(all_users), to_wide(UNINSTALL_KEY_PATH).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return snapshot;
    snapshot.existed_ = true;
    for (DWORD index = 0;; ++index) {
        // The registry allows value names of up to 16383 characters, so this holds the longest
        // with its terminator. The size goes in with the terminator counted and comes back without
        // it, so both are set afresh on each turn.
        std::wstring name(16384, L'\0');
        DWORD name_size = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD data_size = 0;
        // Without a data buffer the call reports only the name, type and size; the data is read
        // below, by name, into a buffer of that size.
        if (RegEnumValueW(key, index, name.data(), &name_size, nullptr, &type, nullptr, &data_size) != ERROR_SUCCESS)
            break;
        name.resize(name_size);
        Value value{name, type, std::vector<unsigned char>(data_size)};
        DWORD read = data_size;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, value.data.data(), &read) == ERROR_SUCCESS) {
            // The second read may return fewer bytes than the first announced, so the buffer is
            // cut to what was really read.
            value.data.resize(read);
            snapshot.values_.push_back(std::move(value));
        }
    }
    RegCloseKey(key);
    return snapshot;
}

void UninstallEntrySnapshot::restore() const {
    const std::wstring path = to_wide(UNINSTALL_KEY_PATH);
    // The key is cleared before anything is written back, or values the installation added would
    // survive beside the restored ones.
    RegDeleteTreeW(hive_of(all_users_), path.c_str());
    RegDeleteKeyW(hive_of(all_users_), path.c_str());
    if (!existed_) return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(hive_of(all_users_), path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (const Value& value : values_)
        RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
    RegCloseKey(key);
}

Result<ShortcutSnapshot, ShortcutError> ShortcutSnapshot::take(const ShortcutScope& scope, bool start_menu,
                                                               bool desktop) {
    struct Place {
        std::string folder;
        std::vector<std::string_view> names;
        bool written;  // the run makes the folder when it is missing
    };
    std::vector<Place> places;
    // A folder that cannot be named gets nothing written: the shortcut step
    // fails there with its own error, after which this snapshot is restored.
    const auto add = [&](Result<std::string, ShortcutError> folder, std::vector<std::string_view> names,
                         bool written) {
        if (!folder) return;
        // The first mention of a folder wins, so the scope's own folder must be added before the
        // profile's. If the profile's list names it again, that second entry, which has only the
        // legacy names, is dropped and nothing is lost.
        for (const Place& place : places)
            if (same_path(place.folder, *folder)) return;
        names.insert(names.end(), LEGACY_SHORTCUT_NAMES.begin(), LEGACY_SHORTCUT_NAMES.end());
        places.push_back({std::move(*folder), std::move(names), written});
    };
    const ShortcutScope own_profile{false, scope.source};
    if (start_menu) {
        add(start_menu_folder(scope), {LAUNCHER_SHORTCUT_NAME, UNINSTALL_SHORTCUT_NAME}, true);
        for (std::string& folder : start_menu_folders(own_profile)) add(std::move(folder), {}, false);
    }
    if (desktop) {
        add(desktop_folder(scope), {DESKTOP_SHORTCUT_NAME}, true);
        for (std::string& folder : desktop_folders(own_profile)) add(std::move(folder), {}, false);
    }
    ShortcutSnapshot snapshot;
    for (const Place& place : places) {
        // Asked now, before the run can make the folder; afterwards its own folder could not be
        // told from one that was there.
        if (place.written && !is_folder(place.folder)) snapshot.new_folders_.push_back(place.folder);
        for (const std::string_view name : place.names) {
            const std::string path = join_path(place.folder, name);
            auto bytes = read_small_file(path, SHORTCUT_MAX_BYTES);
            if (!bytes && !is_absent(bytes.error())) {
                ShortcutError error;
                error.kind = ShortcutError::Kind::Unreadable;
                error.io = std::move(bytes.error());
                error.path = path;
                return std::unexpected(std::move(error));
            }
            // An empty optional means that no file was there, which makes the restore delete
            // whatever the run left under that path.
            snapshot.files_.push_back({path, bytes ? std::optional(std::move(*bytes)) : std::nullopt});
        }
    }
    return snapshot;
}

void ShortcutSnapshot::restore() const {
    // Files go first: a folder the run made becomes empty, and so removable, only once its
    // shortcuts are deleted.
    for (const File& file : files_) {
        if (file.bytes) (void)replace_file(file.path, *file.bytes);
        else (void)remove_file(file.path);
    }
    for (const std::string& folder : new_folders_) remove_empty_folder(folder);
}

}  // namespace tamrik
