/*
 * Names a folder by process id and a counter shared by the whole process, so folders that exist at
 * the same time get different names. The constructor empties and creates it, the destructor
 * removes it.
 */
#include "temp_folder.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "common/text.h"
#include "folder_tree.h"
#include "std_path.h"
#include "unix_side.h"

namespace tamrik::test {

TempFolder::TempFolder() {
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    path_ = join_path(to_utf8(std::wstring(temp, n)),
                      "tamrik-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                          std::to_string(counter++));
    // Windows reuses process ids, so an earlier run may have left a folder of this name.
    remove_tree(path_);
    std::filesystem::create_directories(path_from_utf8(path_));
}

TempFolder::~TempFolder() {
    remove_tree(path_);
    // Wine cannot remove a link to a folder that a test made on the Linux side.
    if (GetFileAttributesW(to_wide(path_).c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Outside Wine unix_path gives nothing and this second attempt is skipped.
        if (const auto unix = unix_path(path_)) run_unix_program("/bin/rm", {"-rf", *unix});
    }
}

std::string TempFolder::operator/(std::string_view relative) const {
    return join_path(path_, relative);
}

}  // namespace tamrik::test
