#pragma once
// Versions as the list of programs shows them ("1.2.10"): compared part by
// part as numbers, so that an old setup run over a newer installation can
// be told apart from an update or a repair. Pure.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

// The numbers of a dotted version; none unless the text is one to four
// groups of decimal digits joined by dots (blanks around it allowed).
std::optional<std::vector<std::uint32_t>> version_numbers(std::string_view text);

// Missing trailing parts count as 0 ("1.2" == "1.2.0"); none when either
// text is not a version.
std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b);

// What installing `ours` over the registered `installed` version is.
enum class VersionStep {
    FirstInstallation,  // nothing registered
    Update,             // installed < ours
    Reinstall,          // installed == ours
    Downgrade,          // installed > ours
    Unknown,            // registered, but not a version this rule reads
};
VersionStep version_step(const std::optional<std::string>& installed, std::string_view ours);

}  // namespace tamrik
