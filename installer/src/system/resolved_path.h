#pragma once
// The other names a path goes by, as the system resolves them: 8.3 names
// expanded, links and junctions followed to the final folder, a volume named
// by its GUID and a substituted drive mapped to the drive they stand for. A
// folder that does not exist yet is resolved through the part that does.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

// What the system names a drive ("S:") in its device space (QueryDosDeviceW):
// "\??\C:\Windows" for a drive substituted for C:\Windows.
using DosDeviceQuery = std::function<std::optional<std::string>(std::string_view drive)>;
std::optional<std::string> query_dos_device(std::string_view drive);

// The absolute path's other names, the path itself not among them. What
// cannot be resolved (a missing drive, a folder that cannot be opened) adds
// no name.
std::vector<std::string> resolved_forms(const std::string& absolute_path,
                                        const DosDeviceQuery& dos_device = query_dos_device);

// The path with its short (8.3) names written out long; the path itself when
// the system cannot tell (a path that does not exist).
std::string long_path_form(const std::string& path);

// The 8.3 name of an existing path; nothing when it has none of its own.
std::optional<std::string> short_form(const std::string& absolute_path);

}  // namespace tamrik
