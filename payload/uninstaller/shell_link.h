#pragma once
// Reading the target of a shortcut file through the shell's IShellLinkW.
#include <optional>
#include <string>

namespace velmora {

// The target path recorded in the .lnk file; none when the file is missing,
// is no shell link or records no path. Needs COM on this thread.
std::optional<std::string> read_shortcut_target(const std::string& lnk_path);

}  // namespace velmora
