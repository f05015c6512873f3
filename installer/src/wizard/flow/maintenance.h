#pragma once
// Setup started again where this product is installed: the Welcome page says
// which version is installed where and offers, besides going on (an update or
// a repair that keeps the user's data), to remove it with its own uninstaller.
// Pure: the installation is read and the uninstaller started by the host.
#include <string>
#include <string_view>

#include "engine/registered_folder.h"

namespace tamrik {

// "Установлена версия 1.0.4 в папке" (or without a version when none is
// listed); the folder goes on its own line.
std::string installed_product_text(const InstalledProduct& installed);
// What "Далее" does to it with this setup's version `ours`: an update, a
// repair, or the replacement of a newer version; the user's data stays.
std::string maintenance_advice(const InstalledProduct& installed, std::string_view ours);

inline constexpr std::string_view REMOVE_BUTTON = "Удалить";
inline constexpr std::string_view REMOVE_ADVICE = "«Удалить» запустит программу удаления.";

}  // namespace tamrik
