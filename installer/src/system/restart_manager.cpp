/*
 * Asks the Restart Manager which programs are using a set of files. programs_holding loads the
 * DLL, looks up its four functions, opens a session, registers the paths and reads the list of
 * processes. The library and the session are released by their destructors on each way out, and a
 * failure at any step yields an empty list, the same answer as when nobody holds the files.
 */
#include "system/restart_manager.h"

#include <windows.h>

#include <restartmanager.h>

#include "common/text.h"
#include "system/running_programs.h"

namespace tamrik {
namespace {

using StartSessionFn = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR[]);
using RegisterResourcesFn = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR[], UINT, RM_UNIQUE_PROCESS[], UINT, LPCWSTR[]);
using GetListFn = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO[], LPDWORD);
using EndSessionFn = DWORD(WINAPI*)(DWORD);

// Nothing else of the program needs the Restart Manager, so it is not
// imported: loaded by full system path only for this question, then freed.
class RestartManagerLibrary {
public:
    RestartManagerLibrary() : module_(LoadLibraryExW(L"rstrtmgr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
    ~RestartManagerLibrary() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    RestartManagerLibrary(const RestartManagerLibrary&) = delete;
    RestartManagerLibrary& operator=(const RestartManagerLibrary&) = delete;

    template <class Fn>
    Fn function(const char* name) const {
        // A missing module yields null here, so the caller's one check of the four pointers covers
        // a failed load as well.
        if (module_ == nullptr) return nullptr;
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

class Session {
public:
    Session(DWORD handle, EndSessionFn end) : handle_(handle), end_(end) {}
    // Sessions are a limited system resource, so one is ended on early returns too.
    ~Session() { end_(handle_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    DWORD handle() const { return handle_; }

private:
    DWORD handle_;
    EndSessionFn end_;
};

}  // namespace

std::vector<HoldingProgram> programs_holding(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    // Declared before the session and therefore destroyed after it: RmEndSession must run while
    // the DLL is still loaded.
    const RestartManagerLibrary library;
    const auto start = library.function<StartSessionFn>("RmStartSession");
    const auto register_resources = library.function<RegisterResourcesFn>("RmRegisterResources");
    const auto get_list = library.function<GetListFn>("RmGetList");
    const auto end = library.function<EndSessionFn>("RmEndSession");
    if (!start || !register_resources || !get_list || !end) return {};

    DWORD handle = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (start(&handle, 0, key) != ERROR_SUCCESS) return {};
    const Session session(handle, end);

    std::vector<std::wstring> wide;
    for (const std::string& path : paths) wide.push_back(to_wide(path));
    // These pointers refer into the strings of wide, which must be complete first: growing that
    // vector would move short strings and leave the pointers dangling.
    std::vector<LPCWSTR> names;
    for (const std::wstring& path : wide) names.push_back(path.c_str());
    if (register_resources(session.handle(), static_cast<UINT>(names.size()), names.data(), 0, nullptr, 0,
                           nullptr) != ERROR_SUCCESS)
        return {};

    // The list can grow between the two calls; ask again a few times.
    std::vector<RM_PROCESS_INFO> found;
    // The first pass offers no room and learns the count through ERROR_MORE_DATA; the second
    // normally fills the list, and a third is left for one that grew meanwhile.
    for (int attempt = 0; attempt < 3; ++attempt) {
        UINT needed = 0;
        UINT count = static_cast<UINT>(found.size());
        DWORD reasons = 0;
        const DWORD status = get_list(session.handle(), &needed, &count, found.data(), &reasons);
        if (status == ERROR_SUCCESS) {
            // Fewer entries may come back than there was room for, so the unused ones are cut off.
            found.resize(count);
            std::vector<HoldingProgram> programs;
            for (const RM_PROCESS_INFO& info : found)
                programs.push_back({to_utf8(info.strAppName), info.Process.dwProcessId,
                                    program_image(info.Process.dwProcessId).value_or("")});
            return programs;
        }
        if (status != ERROR_MORE_DATA) return {};
        found.resize(needed);
    }
    return {};
}

}  // namespace tamrik
