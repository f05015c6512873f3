// A setup program run from a Downloads folder must not load a DLL that
// someone put beside it. The installer is copied into a fresh Downloads
// folder together with DLLs that leave a marker when they are loaded, and run
// from there (also as the current folder) in console and in wizard mode, with
// Wine told to prefer a DLL found beside the program over its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "common/text.h"
#include "install_sandbox.h"
#include "pe_image.h"
#include "process_runner.h"
#include "temp_folder.h"

namespace tamrik {
namespace {

using namespace std::chrono_literals;

// Windows loads these only from its own folder (the KnownDLLs and the loader's
// own): an executable may import them.
const std::set<std::string> SYSTEM_FOLDER_ONLY = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll",   "difxapi.dll",
    "gdi32.dll",    "gdiplus.dll", "imagehlp.dll", "imm32.dll",   "kernel32.dll", "msctf.dll",
    "msvcrt.dll",   "normaliz.dll", "nsi.dll",     "ntdll.dll",   "ole32.dll",    "oleaut32.dll",
    "psapi.dll",    "rpcrt4.dll",  "sechost.dll", "setupapi.dll", "shcore.dll",  "shell32.dll",
    "shlwapi.dll",  "user32.dll",  "wldap32.dll", "ws2_32.dll",
};

// The names planting attacks use: DLLs outside that list that programs like
// this one load, directly or through the system's own DLLs.
const std::vector<std::string> PLANTED_NAMES = {
    "bcrypt",   "comctl32", "crypt32",  "cryptbase", "cryptsp",  "d3d11",   "dbghelp",
    "dwmapi",   "dwrite",   "dxgi",     "glu32",     "iphlpapi", "mpr",     "msimg32",
    "netapi32", "opengl32", "profapi",   "propsys",  "secur32", "textinputframework",
    "urlmon",   "userenv",  "uxtheme",  "version",   "windowscodecs", "winhttp", "wininet",
    "winmm",    "wintrust", "wtsapi32", "xinput1_4",
};

// Wine's own user32 imports version.dll, so Wine loads a planted version.dll
// before the program's first instruction, whatever the program does. Windows'
// user32 does not import it. Not counted against the installer.
const std::string LOADED_BY_WINE_ITSELF = "version.dll";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The DLL names of the import and delay-import tables, read from the file.
struct Imports {
    std::vector<std::string> dlls;
    std::vector<std::string> delayed;
};

std::optional<Imports> read_imports(const std::string& exe) {
    const std::vector<std::byte> file = test::read_file_bytes(exe);
    const auto at = [&](std::size_t offset, std::size_t size) -> const void* {
        return offset + size <= file.size() ? file.data() + offset : nullptr;
    };
    const auto* dos = static_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
    if (!dos) return std::nullopt;
    const auto* nt = static_cast<const IMAGE_NT_HEADERS64*>(
        at(static_cast<std::size_t>(dos->e_lfanew), sizeof(IMAGE_NT_HEADERS64)));
    if (!nt || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return std::nullopt;
    const std::size_t sections_at = static_cast<std::size_t>(dos->e_lfanew) +
                                    offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                    nt->FileHeader.SizeOfOptionalHeader;
    const auto* sections = static_cast<const IMAGE_SECTION_HEADER*>(
        at(sections_at, nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER)));
    if (!sections) return std::nullopt;
    const auto offset_of = [&](DWORD rva) -> std::optional<std::size_t> {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& s = sections[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return std::nullopt;
    };
    const auto name_at = [&](DWORD rva) -> std::string {
        const auto offset = offset_of(rva);
        if (!offset || *offset >= file.size()) return "?";
        const char* text = reinterpret_cast<const char*>(file.data() + *offset);
        return lower(std::string(text, strnlen(text, file.size() - *offset)));
    };

    Imports imports;
    const IMAGE_DATA_DIRECTORY& table = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (table.VirtualAddress != 0) {
        auto offset = offset_of(table.VirtualAddress);
        if (!offset) return std::nullopt;
        for (;; *offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* entry = static_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(*offset, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
            if (!entry) return std::nullopt;
            if (entry->Name == 0) break;
            imports.dlls.push_back(name_at(entry->Name));
        }
    }
    const IMAGE_DATA_DIRECTORY& delayed = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT];
    if (delayed.VirtualAddress != 0) {
        auto offset = offset_of(delayed.VirtualAddress);
        if (!offset) return std::nullopt;
        for (;; *offset += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
            const auto* entry = static_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(at(*offset, sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)));
            if (!entry) return std::nullopt;
            if (entry->DllNameRVA == 0) break;
            imports.delayed.push_back(name_at(entry->DllNameRVA));
        }
    }
    return imports;
}

TEST(DllPlantingE2eTests, ProgramsImportOnlyDllsTheSystemLoadsFromItsOwnFolder) {
    const std::string payload_bin = test::bin_dir() + "..\\payload-bin\\";
    for (const std::string& exe : {test::installer_exe(), payload_bin + "VelmoraLauncher.exe",
                                   payload_bin + "uninstall.exe"}) {
        const auto imports = read_imports(exe);
        ASSERT_TRUE(imports) << exe;
        EXPECT_FALSE(imports->dlls.empty()) << exe;
        for (const std::string& dll : imports->dlls)
            EXPECT_TRUE(SYSTEM_FOLDER_ONLY.contains(dll)) << exe << " imports " << dll
                                                          << ": load it at run time from the system folder";
        // The loader resolves delayed imports with the default search order.
        EXPECT_TRUE(imports->delayed.empty()) << exe << " delay-loads " << imports->delayed.front();
    }
}

// A Downloads folder with the installer, the planted DLLs and the control.
class DllPlanting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(to_wide(downloads_).c_str(), nullptr));
        copy(test::installer_exe(), installer_);
        copy(test::bin_dir() + "planting_control.exe", control_);
        for (const std::string& name : PLANTED_NAMES)
            copy(test::bin_dir() + "planted_probe.dll", join_path(downloads_, name + ".dll"));
        test::ProcessOptions detached;
        detached.stdout_handle = detached.stderr_handle = false;
        test::run_process(test::bin_dir() + "planting_control.exe", {"--open-desktop"}, detached);
        prefer_planted_dlls();
    }

    static void copy(const std::string& from, const std::string& to) {
        ASSERT_TRUE(CopyFileW(to_wide(from).c_str(), to_wide(to).c_str(), FALSE)) << from;
    }

    void TearDown() override {
        for (const std::string& program : PROGRAMS) RegDeleteTreeW(HKEY_CURRENT_USER, app_key(program).c_str());
    }

    // Wine is told to prefer a DLL beside the program over its own for every
    // planted name, as Windows would find a DLL it does not have. Wine reads
    // WINEDLLOVERRIDES only from the environment it was started with, so the
    // per-program overrides go into its registry instead.
    static std::wstring app_key(const std::string& program) {
        return L"Software\\Wine\\AppDefaults\\" + to_wide(program) + L"\\DllOverrides";
    }
    static void prefer_planted_dlls() {
        for (const std::string& program : PROGRAMS) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, app_key(program).c_str(), 0, nullptr, 0,
                                      KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
            const std::wstring order = L"native,builtin";
            for (const std::string& name : PLANTED_NAMES)
                RegSetValueExW(key, to_wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                               static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
    }

    test::ProcessOptions options(test::ProcessOptions base = {}) const {
        base.working_directory = downloads_;
        return base;
    }

    // The planted DLLs that left a marker, Wine's own load excluded.
    std::set<std::string> loaded(bool include_wine_itself = false) const {
        std::set<std::string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(to_wide(join_path(downloads_, "*.dll.loaded")).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            std::string name = lower(to_utf8(data.cFileName));
            name.resize(name.size() - std::strlen(".loaded"));
            if (include_wine_itself || name != LOADED_BY_WINE_ITSELF) names.insert(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    }

    // Names of the copies in Downloads: the overrides apply to these only.
    static constexpr const char* INSTALLER_COPY = "velmora-setup-download.exe";
    static constexpr const char* CONTROL_COPY = "planting_control.exe";
    static inline const std::vector<std::string> PROGRAMS = {INSTALLER_COPY, CONTROL_COPY};

    test::TempFolder temp_;
    const std::string downloads_ = temp_ / "Downloads";
    const std::string installer_ = join_path(downloads_, INSTALLER_COPY);
    const std::string control_ = join_path(downloads_, CONTROL_COPY);
};

// Without this, a test that finds no marker would prove nothing.
TEST_F(DllPlanting, AProgramThatSearchesBesideItselfLoadsEveryPlantedDll) {
    std::vector<std::string> dlls;
    for (const std::string& name : PLANTED_NAMES) dlls.push_back(name + ".dll");
    test::ProcessOptions run_options = options();
    run_options.timeout_ms = 30000;
    const auto control = test::run_process(control_, dlls, run_options);
    EXPECT_EQ(control.exit_code, 0u);
    std::set<std::string> expected;
    for (const std::string& dll : dlls) expected.insert(dll);
    EXPECT_EQ(loaded(true), expected);
}

TEST_F(DllPlanting, ConsoleModeLoadsNoPlantedDll) {
    const auto help = test::run_process(installer_, {"--help"}, options());
    EXPECT_EQ(help.exit_code, 0u) << help.err;
    EXPECT_TRUE(help.out.starts_with("tamrik-installer - ")) << help.out;

    const install_test::InstallSandbox sandbox;  // its own folders and clean keys
    const std::string folder = join_path(sandbox.root(), "Installed");
    const auto install = test::run_process(installer_, {"--dest", folder, "--desktop"}, options(sandbox.options()));
    EXPECT_EQ(install.exit_code, 0u) << install.err;
    EXPECT_TRUE(install_test::path_exists(join_path(folder, "VelmoraLauncher.exe")));
    EXPECT_TRUE(install_test::path_exists(join_path(sandbox.desktop_folder(), "Вельмора.lnk")));

    EXPECT_EQ(loaded(), std::set<std::string>{});
}

// Waits for the wizard's window, lets it draw, asks it to close and ends the
// process if it does not.
TEST_F(DllPlanting, WizardModeLoadsNoPlantedDll) {
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no X display";
    test::ProcessOptions run_options = options();
    run_options.timeout_ms = 60000;
    test::ProcessResult result;
    std::thread runner([&] { result = test::run_process(installer_, {}, run_options); });

    HWND window = nullptr;
    for (int i = 0; i < 300 && window == nullptr; ++i) {
        std::this_thread::sleep_for(100ms);
        window = FindWindowW(nullptr, L"Вельмора - Установщик");
    }
    if (window != nullptr) {
        std::this_thread::sleep_for(2s);  // a few frames: OpenGL, fonts, images
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        PostMessageW(window, WM_CLOSE, 0, 0);
        std::this_thread::sleep_for(2s);
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
    runner.join();
    ASSERT_NE(window, nullptr) << "the wizard's window did not appear: " << result.err;
    EXPECT_EQ(loaded(), std::set<std::string>{});
}

}  // namespace
}  // namespace tamrik
