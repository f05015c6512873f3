#include "unix_side.h"

#include <windows.h>

#include "process_runner.h"
#include "text.h"

namespace tamrik::test {
namespace {

template <class Function>
Function* wine_function(const char* name) {
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(kernel32, name)));
}

using UnixFileName = char*(__cdecl)(const wchar_t*);
using DosFileName = wchar_t*(__cdecl)(const char*);

}  // namespace

std::optional<std::string> unix_path(const std::string& windows_path) {
    auto* convert = wine_function<UnixFileName>("wine_get_unix_file_name");
    if (!convert) return std::nullopt;
    char* text = convert(to_wide(windows_path).c_str());
    if (!text) return std::nullopt;
    std::string result(text);
    HeapFree(GetProcessHeap(), 0, text);
    return result;
}

bool run_unix_program(const std::string& program, const std::vector<std::string>& args) {
    auto* convert = wine_function<DosFileName>("wine_get_dos_file_name");
    if (!convert) return false;
    wchar_t* dos = convert(program.c_str());
    if (!dos) return false;
    const std::string windows_program = to_utf8(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return run_process(windows_program, args).exit_code == 0;
}

bool make_unix_symlink(const std::string& target, const std::string& link) {
    const auto target_path = unix_path(target);
    const auto link_path = unix_path(link);
    return target_path && link_path && run_unix_program("/bin/ln", {"-s", *target_path, *link_path});
}

bool set_immutable(const std::string& path, bool immutable) {
    const auto file = unix_path(path);
    return file && run_unix_program("/usr/bin/chattr", {immutable ? "+i" : "-i", *file});
}

}  // namespace tamrik::test
