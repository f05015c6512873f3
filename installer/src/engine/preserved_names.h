#pragma once
// The launcher's user data: top-level entries of an install folder that no
// cleaning ever removes.
#include <array>
#include <string_view>

namespace tamrik {

inline constexpr std::array<std::string_view, 6> PRESERVED_NAMES = {
    "game", "screenshots", "downloads", "logs", "backup", "version.txt"};

// The launcher's data folders, created below every installation.
inline constexpr std::array<std::string_view, 2> DATA_FOLDER_NAMES = {"game", "screenshots"};

// Exact length, ASCII letters compared without case.
bool is_preserved_name(std::string_view name);

}  // namespace tamrik
