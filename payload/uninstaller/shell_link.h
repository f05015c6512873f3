#pragma once
// Reading the target of a shortcut file through the shell's IShellLinkW.
#include <optional>
#include <string>

namespace velmora {

// Keeps COM initialised (single-threaded apartment) on this thread while it lives.
class ComApartment {
public:
    ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

private:
    bool initialised_ = false;
};

// The target path recorded in the .lnk file; none when the file is missing,
// is no shell link or records no path. Needs COM on this thread.
std::optional<std::string> read_shortcut_target(const std::string& lnk_path);

}  // namespace velmora
