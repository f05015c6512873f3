/*
 * Finds the other spellings under which Windows knows a path, so that callers can compare names
 * that differ as text. resolved_forms first collects base paths, following a volume GUID to its
 * mount point and a substituted drive to its target. Each base is then split into the part that
 * exists and the rest; the system expands the existing part, and the rest is put back behind it.
 * Failures give an empty optional and simply add no name.
 */
#include "system/resolved_path.h"

#include <windows.h>

#include "common/text.h"
#include "engine/folder_policy.h"
#include "system/handle.h"

namespace tamrik {
namespace {

// Calls a W function that fills a buffer and answers the length it wrote,
// or the size it needs when the buffer was too small; 0 is a failure.
template <class Call>
std::optional<std::wstring> sized_text(Call call) {
    // The wrapped calls count the NUL in the size they ask for but not in the length they wrote,
    // so n < size alone tells success. A 300-character name first answers 301, the retry has 302,
    // and the buffer is cut to 300.
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring buffer(size, L'\0');
        const DWORD n = call(buffer.data(), size);
        if (n == 0) return std::nullopt;
        if (n < size) {
            buffer.resize(n);
            return buffer;
        }
        size = n + 1;
    }
    return std::nullopt;
}

// Any failure counts as absent, a refused access included, so the search in existing_part then
// moves on to the parent.
bool exists(const std::string& path) { return GetFileAttributesW(to_wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// "C:\" of "C:\a", "\\server\share" of "\\server\share\a"; 0 for other forms.
std::size_t root_length(std::string_view path) {
    // A fixed 3 can exceed the length of a very short path; existing_part refuses such a root
    // before it cuts anything.
    if (drive_of(path)) return 3;
    if (!path.starts_with("\\\\")) return 0;
    const std::size_t server_end = path.find('\\', 2);
    if (server_end == std::string_view::npos) return 0;
    const std::size_t share_end = path.find('\\', server_end + 1);
    return share_end == std::string_view::npos ? path.size() : share_end;
}

struct ExistingPart {
    std::string existing;
    std::string rest;  // below it, not there yet
};

// The longest leading part of the path that exists.
std::optional<ExistingPart> existing_part(const std::string& path) {
    // With only "C:\a" present, "C:\a\b\c" is tried at lengths 8, 6 and 4; the first 4 characters
    // exist and the rest becomes "b\c".
    const std::size_t root = root_length(path);
    if (root == 0 || root > path.size()) return std::nullopt;
    std::size_t end = path.size();
    while (!exists(path.substr(0, end))) {
        if (end <= root) return std::nullopt;
        const std::size_t cut = path.rfind('\\', end - 1);
        // A cut inside the root is raised to the root: for "C:\a" the backslash is at 2, but the
        // next try must be "C:\", since "C:" alone means the drive's current folder.
        end = (cut == std::string::npos || cut < root) ? root : cut;
    }
    std::string rest = path.substr(end);
    while (rest.starts_with('\\')) rest.erase(0, 1);
    return ExistingPart{path.substr(0, end), rest};
}

std::optional<std::string> long_form(const std::string& path) {
    const std::wstring wide = to_wide(path);
    const auto expanded =
        sized_text([&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(wide.c_str(), buffer, size); });
    return expanded ? std::optional(to_utf8(*expanded)) : std::nullopt;
}

// Where the path finally leads, links and junctions followed, on its drive.
std::optional<std::string> final_form(const std::string& path) {
    // Backup semantics are required to open a folder. Asking for attributes only, with full
    // sharing, keeps the handle out of the way of other users of the item.
    Handle item(CreateFileW(to_wide(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!item) return std::nullopt;
    // A volume without a drive letter or mount folder has no DOS name, so its GUID name is the
    // second choice.
    for (const DWORD volume : {VOLUME_NAME_DOS, VOLUME_NAME_GUID}) {
        const auto final_path = sized_text([&](wchar_t* buffer, DWORD size) {
            return GetFinalPathNameByHandleW(item.get(), buffer, size, FILE_NAME_NORMALIZED | volume);
        });
        if (final_path) return to_utf8(*final_path);
    }
    return std::nullopt;
}

// The first drive or folder a volume is mounted at.
std::optional<std::string> volume_mount_path(const std::string& volume) {
    const std::wstring name = to_wide(volume);
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring buffer(size, L'\0');
        DWORD needed = 0;
        if (GetVolumePathNamesForVolumeNameW(name.c_str(), buffer.data(), size, &needed)) {
            // The buffer holds several NUL-terminated paths in a row; reading it as a C string
            // takes the first. An empty one means the volume is mounted nowhere.
            const std::wstring first(buffer.c_str());
            if (first.empty()) return std::nullopt;
            return to_utf8(first);
        }
        if (GetLastError() != ERROR_MORE_DATA || needed <= size) return std::nullopt;
        size = needed;
    }
    return std::nullopt;
}

void add_once(std::vector<std::string>& names, const std::string& given, std::string name) {
    if (name.empty() || name == given) return;
    for (const std::string& known : names)
        if (known == name) return;
    names.push_back(std::move(name));
}

}  // namespace

std::optional<std::string> query_dos_device(std::string_view drive) {
    const std::wstring name = to_wide(drive);
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring buffer(size, L'\0');
        if (QueryDosDeviceW(name.c_str(), buffer.data(), size) != 0) return to_utf8(std::wstring(buffer.c_str()));
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
        // QueryDosDeviceW does not report the size it needs, so the buffer grows blindly: 260,
        // 1040, 4160, then 16640 characters.
        size *= 4;
    }
    return std::nullopt;
}

std::vector<std::string> resolved_forms(const std::string& absolute_path, const DosDeviceQuery& dos_device) {
    const std::string given = comparable_path(absolute_path);
    std::vector<std::string> names;
    // The drive a volume name or a substituted drive stands for; the links
    // and 8.3 names on the way are resolved from each of these names below.
    std::vector<std::string> bases{given};
    if (const auto on_volume = volume_guid_path(given)) {
        if (const auto mounted = volume_mount_path(on_volume->volume))
            bases.push_back(comparable_path(join_path(*mounted, on_volume->rest)));
    }
    // A substituted drive may point at another one, so each result is looked up again. Four hops
    // bound the walk, and an empty dos_device skips it.
    for (int hop = 0; hop < 4 && dos_device; ++hop) {
        const auto drive = drive_of(bases.back());
        const auto device = drive ? dos_device(*drive) : std::nullopt;
        const auto mapped = device ? substituted_drive_path(bases.back(), *device) : std::nullopt;
        if (!mapped) break;
        bases.push_back(*mapped);
    }
    for (const std::string& base : bases) {
        // The first base is the given path itself, which add_once drops.
        add_once(names, given, base);
        const auto part = existing_part(base);
        if (!part) continue;
        if (const auto expanded = long_form(part->existing))
            add_once(names, given, comparable_path(join_path(*expanded, part->rest)));
        if (const auto final_path = final_form(part->existing))
            add_once(names, given, comparable_path(join_path(*final_path, part->rest)));
    }
    return names;
}

std::string long_path_form(const std::string& path) { return long_form(path).value_or(path); }

std::optional<std::string> short_form(const std::string& absolute_path) {
    const std::wstring wide = to_wide(absolute_path);
    const auto alias =
        sized_text([&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(wide.c_str(), buffer, size); });
    if (!alias) return std::nullopt;
    const std::string text = to_utf8(*alias);
    // The system answers with the same path when no part of it has a separate short name.
    if (text == absolute_path) return std::nullopt;
    return text;
}

}  // namespace tamrik
