#pragma once
// Whether the Options page's folder text names a folder nothing may be
// installed into: a folder that is never an install folder (a drive root, a
// folder of the system or the profile), or one whose access list the
// installation of the wizard's scope would refuse.
#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

inline constexpr std::string_view FOLDER_REFUSED_TEXT =
    "Эта папка не подходит для установки: выберите отдельную папку";
inline constexpr std::string_view FOLDER_OPEN_TO_OTHERS_TEXT =
    "Эту папку могут изменять другие пользователи: выберите пустую или отдельную папку";
inline constexpr std::string_view FOLDER_OF_ANOTHER_ACCOUNT_TEXT =
    "В этой папке установка другого пользователя: выберите отдельную папку";

// Asks the system once per distinct text, not every frame. A blank text
// means the default folder, which is fine.
bool folder_text_is_refused(const std::string& folder_text);

// The reason shown under the folder field, none when the folder may be
// installed into. A blank text stands for `default_folder`. Asked once per
// distinct text and scope.
std::optional<std::string_view> folder_refusal(const std::string& folder_text, bool all_users,
                                               const std::string& default_folder);

}  // namespace tamrik
