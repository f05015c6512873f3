/*
 * Copies the system's answer into a string, then frees the buffer whether or not the call
 * succeeded.
 */
#include "known_folder_path.h"

#include "common/text.h"

namespace tamrik::test {

std::string known_folder_path(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr) result = to_utf8(path);
    CoTaskMemFree(path);
    return result;
}

}  // namespace tamrik::test
