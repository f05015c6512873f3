#pragma once
// Whether the Options page's folder text names a folder that is never an
// install folder (a drive root, a folder of the system or the profile).
#include <string>

namespace tamrik {

// Asks the system once per distinct text, not every frame. A blank text
// means the default folder, which is fine.
bool folder_text_is_refused(const std::string& folder_text);

}  // namespace tamrik
