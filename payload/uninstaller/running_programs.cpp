/*
 * Walks a snapshot of the system's processes and compares each image path it can read with the
 * given one; the first match ends the search.
 */
#include "running_programs.h"

#include <windows.h>

#include <tlhelp32.h>

#include "common/text.h"
#include "system/full_path.h"
#include "system/handle.h"

namespace velmora {

bool is_program_running(const std::string& exe_path) {
    tamrik::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    std::wstring image;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        tamrik::Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process) continue;
        // Refilled for each process: the resize below shrinks it to the last path's length, while
        // the query needs the full capacity in size.
        image.assign(32768, L'\0');
        DWORD size = static_cast<DWORD>(image.size());
        if (!QueryFullProcessImageNameW(process.get(), 0, image.data(), &size)) continue;
        image.resize(size);
        if (tamrik::same_path(tamrik::to_utf8(image), exe_path)) return true;
    }
    return false;
}

}  // namespace velmora
