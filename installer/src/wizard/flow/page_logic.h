#pragma once
// The wizard's decisions and text forms that need no window: trimming the
// folder text, the space figures, the browse folder rules, the status line,
// the progress fraction and the launch rule. Kept free of Windows headers so
// tables of cases can test them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/install_types.h"

namespace tamrik {

// The status line before the worker's first event.
inline constexpr std::string_view STATUS_STARTING = "Старт…";

// Removes Unicode white space (spaces, tabs, line breaks, no-break and the
// other White_Space characters) from both ends. Invalid UTF-8 is kept as it is.
std::string trim_white_space(std::string_view text);

// A free amount in MiB as the options page shows it: up to 1023 in "МБ",
// above that in "ГБ" with exactly one decimal.
std::string format_free_space(std::uint64_t free_mb);

// The options page's space line: the required amount, the free amount when
// the drive could tell it, and whether space is short.
struct SpaceLine {
    std::string required;             // "Требуется: ~13 МБ"
    std::optional<std::string> free;  // "44 МБ", "14.6 ГБ"
    bool low = false;
    friend bool operator==(const SpaceLine&, const SpaceLine&) = default;
};
SpaceLine describe_space(std::uint64_t required_mb, std::optional<std::uint64_t> free_mb);

// The folder text after a pick in the folder dialog: the install folder's name
// is always appended, even to a folder that already carries it.
std::string join_picked_folder(std::string_view picked);

// The folder the browse dialog starts in: the folder text itself if it
// exists, else its parent if there is one and it exists, else the current
// folder, else ".". The checks are handed in so the rule can be tested.
using PathExists = std::function<bool(const std::string&)>;
using CurrentFolder = std::function<std::optional<std::string>()>;
std::string initial_browse_folder(std::string_view folder_text, const PathExists& exists,
                                  const CurrentFolder& current_folder);

// The parent folder of a Windows path text, trailing separators ignored;
// none for a root, a bare name or an empty text.
std::optional<std::string> parent_folder(std::string_view path);

// The Installing page's status line for one progress event.
std::string status_text_for(const InstallEvent& event);

// Share of the archive entries extracted; 0 while the total is unknown.
float progress_fraction(std::uint64_t done, std::uint64_t total);

// The progress as screen readers read it: whole percent, rounded down ("50%").
std::string progress_percent(float fraction);

// "Готово" starts the launcher only with the box checked and a folder reported.
bool should_launch_on_finish(bool launch_after_finish,
                             const std::optional<std::string>& installed_dir);

}  // namespace tamrik
