#include "wizard/platform/site_link.h"

#include <windows.h>

#include <string>

#include "common/product.h"
#include "system/handle.h"
#include "common/text.h"

namespace tamrik {

void open_product_site() {
    // The Windows folder's explorer.exe by its full path: a search by name
    // would look beside this executable first.
    wchar_t windows_dir[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows_dir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const std::wstring program = std::wstring(windows_dir, length) + L"\\explorer.exe";
    std::wstring command_line = L"explorer \"" + to_wide(PRODUCT_SITE_URL) + L"\"";

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        Handle thread(process.hThread);
        Handle handle(process.hProcess);
    }
}

}  // namespace tamrik
