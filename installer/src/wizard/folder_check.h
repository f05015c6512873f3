#pragma once
// Whether the Options page's folder text names a folder that is never an
// install folder (a drive root, a folder of the system or the profile).
#include <string>
#include <string_view>

namespace tamrik {

inline constexpr std::string_view FOLDER_REFUSED_TEXT =
    "Эта папка не подходит для установки: выберите отдельную папку";

// Asks the system once per distinct text, not every frame. A blank text
// means the default folder, which is fine.
bool folder_text_is_refused(const std::string& folder_text);

}  // namespace tamrik
