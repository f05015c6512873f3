/*
 * Decides from path texts alone whether a folder may be installed into, without touching the file
 * system. The public functions bring a path to one spelling through comparable_path before testing
 * it, so prefixes, slashes and trailing separators make no difference. The functions that split
 * off a volume or drive, or map a substituted drive, yield parts or other names of a path. The
 * refusal check takes such names as a list, and one refused name is enough.
 */
#include "engine/folder_policy.h"

#include <algorithm>

#include "common/text.h"

namespace tamrik {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Ignoring case for ASCII letters is enough here, as the prefixes passed in are plain ASCII
// constants.
bool starts_with_ascii_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// "C:" and "C:\Games" pass; "C:Games" does not, since it is relative to the drive's current
// folder.
bool is_drive_path(std::string_view path) {
    return path.size() >= 2 && is_letter(path[0]) && path[1] == ':' && (path.size() == 2 || path[2] == '\\');
}

// Equal to the folder or below it.
bool inside(std::string_view path, const std::string& folder_text, const PathTextsEqual& equal) {
    // An empty entry must match nothing: its prefix would become "\", which every "\\server\share"
    // path starts with.
    if (folder_text.empty()) return false;
    const std::string folder = comparable_path(folder_text);
    if (equal(path, folder)) return true;
    // The separator keeps "C:\Windows2" from counting as inside "C:\Windows". A drive root already
    // ends with one, and a second would match nothing below it.
    const std::string prefix = folder.ends_with('\\') ? folder : folder + '\\';
    return path.size() > prefix.size() && equal(path.substr(0, prefix.size()), prefix);
}

bool inside_any(std::string_view path, const std::vector<std::string>& folders, const PathTextsEqual& equal) {
    for (const std::string& folder : folders)
        if (inside(path, folder, equal)) return true;
    return false;
}

}  // namespace

std::string comparable_path(std::string_view absolute_path) {
    std::string path(absolute_path);
    for (char& c : path)
        if (c == '/') c = '\\';
    // The UNC form goes first because it also starts with "\\?\": "\\?\UNC\server\share\" becomes
    // "\\server\share", not "UNC\server\share".
    if (path.starts_with("\\\\?\\UNC\\")) path = "\\\\" + path.substr(8);
    else if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) path = path.substr(4);
    while (path.size() > 1 && path.back() == '\\' && !(path.size() == 3 && path[1] == ':')) path.pop_back();
    // A bare "C:" becomes "C:\", so both spellings of a drive root compare equal.
    if (path.size() == 2 && is_letter(path[0]) && path[1] == ':') path += '\\';
    return path;
}

bool is_drive_or_share_root(std::string_view absolute_path) {
    const std::string path = comparable_path(absolute_path);
    if (path.size() == 3 && is_letter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
    // "Volume{…}" and "GLOBALROOT\Device\…" name a whole volume.
    if (starts_with_ascii_ignoring_case(path, "Volume{")) return path.find('\\') == std::string::npos;
    if (starts_with_ascii_ignoring_case(path, "GLOBALROOT\\Device\\"))
        return path.find('\\', std::string_view("GLOBALROOT\\Device\\").size()) == std::string::npos;
    // An empty path or a lone "\" counts as a root too and is therefore refused.
    if (!path.starts_with("\\\\")) return path.empty() || path == "\\";
    // "\\server\share": two parts after the leading separators.
    const std::string_view rest = std::string_view(path).substr(2);
    // In "server\share" there is no second separator, so it is a root; "server\share\Games" has
    // one and is not. A server name alone also counts.
    const std::size_t cut = rest.find('\\');
    return cut == std::string_view::npos || rest.find('\\', cut + 1) == std::string_view::npos;
}

std::optional<VolumeGuidPath> volume_guid_path(std::string_view absolute_path) {
    const std::string path = comparable_path(absolute_path);
    if (!starts_with_ascii_ignoring_case(path, "Volume{")) return std::nullopt;
    const std::size_t close = path.find('}');
    // The brace must end its path part: a name that goes on after "}" is no volume name.
    if (close == std::string::npos || (close + 1 < path.size() && path[close + 1] != '\\')) return std::nullopt;
    // comparable_path took the "\\?\" prefix off, so it is put back along with the closing
    // separator.
    VolumeGuidPath parts{"\\\\?\\" + path.substr(0, close + 1) + "\\", {}};
    if (close + 2 < path.size()) parts.rest = path.substr(close + 2);
    return parts;
}

std::optional<std::string> drive_of(std::string_view absolute_path) {
    const std::string path = comparable_path(absolute_path);
    if (!is_drive_path(path)) return std::nullopt;
    return path.substr(0, 2);
}

std::optional<std::string> substituted_drive_path(std::string_view absolute_path, std::string_view device) {
    const std::string path = comparable_path(absolute_path);
    if (!is_drive_path(path) || !device.starts_with("\\??\\")) return std::nullopt;
    std::string base(device.substr(4));
    if (starts_with_ascii_ignoring_case(base, "UNC\\")) base = "\\\\" + base.substr(4);
    else if (!is_drive_path(base)) return std::nullopt;
    const std::string_view rest = std::string_view(path).substr(std::min<std::size_t>(path.size(), 3));
    return comparable_path(join_path(base, rest));
}

bool is_refused_install_folder(std::string_view absolute_path, const ProtectedFolders& folders,
                               const PathTextsEqual& equal) {
    if (is_drive_or_share_root(absolute_path)) return true;
    const std::string path = comparable_path(absolute_path);
    for (const std::string& exact : folders.exact)
        if (!exact.empty() && equal(path, comparable_path(exact))) return true;
    // The exceptions for the own profile and the shared folder apply only to the users list below;
    // a match here refuses even inside them.
    if (inside_any(path, folders.with_all_below, equal)) return true;
    // Another account's profile: its files are that person's, not an installation's.
    return inside_any(path, folders.users, equal) && !inside_any(path, folders.own_profile, equal) &&
           !inside_any(path, folders.shared, equal);
}

// An empty list refuses nothing, so the path itself has to be among the names.
bool is_refused_install_folder(const std::vector<std::string>& names, const ProtectedFolders& folders,
                               const PathTextsEqual& equal) {
    for (const std::string& name : names)
        if (is_refused_install_folder(name, folders, equal)) return true;
    return false;
}

}  // namespace tamrik
