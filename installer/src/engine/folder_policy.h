#pragma once
// Which folders may never be install folders: the root of a drive, share or
// volume, the system's own folders, the user's profile folders and other
// accounts' profiles. Cleaning a re-install or an uninstall there would reach
// into what other programs, the system and other people keep. Pure: the
// protected folders and the other names a path goes by (8.3 names expanded,
// links followed, substituted drives and volume names mapped) come from the
// system modules (system/known_folders.h, system/resolved_path.h), the
// comparison of names from the caller.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

// Each list holds every name its folders go by.
struct ProtectedFolders {
    std::vector<std::string> exact;           // refused themselves; a folder below them is fine
    std::vector<std::string> with_all_below;  // refused with everything below them
    // `users` and everything in it belongs to other accounts, but for what
    // lies inside `own_profile` or `shared` (the Public folder).
    std::vector<std::string> users;
    std::vector<std::string> own_profile;
    std::vector<std::string> shared;
};

// Compares two path texts as the file system does (letters without case).
using PathTextsEqual = std::function<bool(std::string_view, std::string_view)>;

// "C:\", "C:", "\\server\share", "\\?\C:\", "\\?\UNC\server\share\",
// "\\?\Volume{…}\" and the like. The path is absolute (GetFullPathNameW form).
bool is_drive_or_share_root(std::string_view absolute_path);

// The absolute path without a "\\?\" prefix, with "\" only and without
// trailing separators (a drive root keeps its one).
std::string comparable_path(std::string_view absolute_path);

// A path on a volume named by its GUID: "\\?\Volume{…}\rest" gives the
// volume's name as the system takes it ("\\?\Volume{…}\") and "rest" (may
// be empty).
struct VolumeGuidPath {
    std::string volume;
    std::string rest;
};
std::optional<VolumeGuidPath> volume_guid_path(std::string_view absolute_path);

// The drive of a drive path ("C:\…", "\\?\C:\…"), as "C:".
std::optional<std::string> drive_of(std::string_view absolute_path);

// The same path on the drive or share a substituted drive stands for.
// `device` is what the system names the path's drive (QueryDosDeviceW):
// "\??\C:\Windows" for a drive substituted for C:\Windows; a device name
// ("\Device\HarddiskVolume1") is a drive of its own and gives nothing.
std::optional<std::string> substituted_drive_path(std::string_view absolute_path, std::string_view device);

bool is_refused_install_folder(std::string_view absolute_path, const ProtectedFolders& folders,
                               const PathTextsEqual& equal);

// A folder is refused when any name it goes by is: a link or an alias leads
// to the same folder as the name it stands for.
bool is_refused_install_folder(const std::vector<std::string>& names, const ProtectedFolders& folders,
                               const PathTextsEqual& equal);

}  // namespace tamrik
