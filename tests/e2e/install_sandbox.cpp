/*
 * Surrounds each end-to-end run of the installer with folders of its own and reads back what the
 * run left in the registry and in shortcuts. A sandbox clears the product's keys and default
 * folder, points the shell at folders below its root, and hands the same folders to the installer
 * process as environment variables; its destructor undoes this. The readers return plain values
 * that compare field by field with the expected ones built here. The registry keys and the default
 * folder are fixed places shared by all sandboxes, so two alive at once would wipe each other's
 * results.
 */
#include "install_sandbox.h"

#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/text.h"
#include "embedded/payload.h"
#include "shell_places.h"
#include "std_path.h"
#include "system/com.h"

namespace tamrik::install_test {
namespace fs = std::filesystem;

std::map<std::string, std::string> payload_entries() {
    std::map<std::string, std::string> entries;
    const auto bytes = payload_zip();
    zip_error_t error;
    zip_error_init(&error);
    // The 0 keeps ownership of the bytes here: libzip reads them in place and does not free them,
    // so they must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        // A failed open leaves the source with the caller. After a successful one the archive owns
        // it, and zip_close releases both.
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        std::string data;
        char chunk[65536];
        zip_int64_t n = 0;
        while (file && (n = zip_fread(file, chunk, sizeof chunk)) > 0) data.append(chunk, n);
        if (file) zip_fclose(file);
        // An entry that could not be opened is still listed, with empty content, so a comparison
        // of names sees it.
        entries[zip_get_name(archive, i, 0)] = data;
    }
    zip_close(archive);
    return entries;
}

// Each UTF-16 unit goes in low byte first, then the terminating unit: L"A" becomes 41 00 00 00.
RegData sz(const std::wstring& text) {
    RegData data{REG_SZ, {}};
    for (wchar_t c : text) {
        data.bytes.push_back(static_cast<BYTE>(c & 0xFF));
        data.bytes.push_back(static_cast<BYTE>((c >> 8) & 0xFF));
    }
    data.bytes.push_back(0);
    data.bytes.push_back(0);
    return data;
}

// Low byte first, as the registry holds a REG_DWORD: 0x1E000 becomes 00 E0 01 00.
RegData dword(std::uint32_t value) {
    return RegData{REG_DWORD,
                   {BYTE(value & 0xFF), BYTE((value >> 8) & 0xFF), BYTE((value >> 16) & 0xFF),
                    BYTE(value >> 24)}};
}

std::optional<std::map<std::wstring, RegData>> read_key(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, to_wide(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::map<std::wstring, RegData> values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD name_length = 16384;
        RegData data;
        DWORD size = 0;
        // Asked without a data buffer, the call reports the type and the size needed. Any failure
        // ends the loop, the normal one being that no value is left at this index.
        if (RegEnumValueW(key, index, name, &name_length, nullptr, &data.type, nullptr, &size) !=
            ERROR_SUCCESS)
            break;
        data.bytes.resize(size);
        // The first call replaced the capacity with the name's length, which leaves no room for
        // the terminator; without this reset the second call would fail.
        name_length = 16384;
        RegEnumValueW(key, index, name, &name_length, nullptr, &data.type, data.bytes.data(), &size);
        data.bytes.resize(size);
        values[std::wstring(name, name_length)] = data;
    }
    RegCloseKey(key);
    return values;
}

bool deny_value_writes(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    // Only the right to change the access list is requested, which is all that the call below
    // needs.
    if (RegCreateKeyExW(root, to_wide(path).c_str(), 0, nullptr, 0, WRITE_DAC, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    PSECURITY_DESCRIPTOR deny = nullptr;
    // Entries are checked in order, so the denial to everyone of setting values and creating
    // subkeys wins over the full access granted after it. Reading, deleting and changing the
    // access list stay allowed, which lets delete_key_tree undo the lock.
    bool denied = ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x6;;;WD)(A;;KA;;;WD)",
                                                                       SDDL_REVISION_1, &deny, nullptr);
    if (denied) denied = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, deny) == ERROR_SUCCESS;
    LocalFree(deny);
    RegCloseKey(key);
    return denied;
}

void delete_key_tree(HKEY root, const std::string& path) {
    // A test may have left the key locked against writing: open it up first.
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, to_wide(path).c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR open{};
        InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
        // A DACL that is present but null grants everyone full access; an empty one would grant
        // nothing.
        SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE);
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open);
        RegCloseKey(key);
    }
    // Results are ignored here and below, so a key that does not exist is no error.
    RegDeleteTreeW(root, to_wide(path).c_str());
    RegDeleteKeyW(root, to_wide(path).c_str());
}

std::map<std::wstring, RegData> expected_uninstall_entry(const std::string& folder) {
    const std::wstring dir = to_wide(folder);
    // A drive root such as "C:\" already ends in a backslash and gets no second one; "C:\Games"
    // gets one.
    const std::wstring sep = dir.ends_with(L'\\') ? L"" : L"\\";
    // The quotes keep a folder with spaces together as one program path when the command line is
    // split.
    const std::wstring uninstaller = L"\"" + dir + sep + L"uninstall.exe\"";
    return {
        {L"DisplayName", sz(L"Вельмора Лаунчер")},
        {L"DisplayVersion", sz(L"1.0.5")},
        {L"Publisher", sz(L"Orlend Studio")},
        {L"InstallLocation", sz(dir)},
        {L"DisplayIcon", sz(dir + sep + L"VelmoraLauncher.exe")},
        {L"UninstallString", sz(uninstaller + L" --uninstall")},
        {L"QuietUninstallString", sz(uninstaller + L" --uninstall --silent")},
        {L"StartMenuDir", sz(L"Вельмора")},
        {L"URLInfoAbout", sz(L"https://velmora.orlend.studio")},
        {L"NoModify", dword(1)},
        {L"NoRepair", dword(1)},
        {L"EstimatedSize", dword(0x1E000)},
    };
}

std::optional<Shortcut> read_shortcut(const std::string& lnk) {
    if (!path_exists(lnk)) return std::nullopt;
    // Declared before the two pointers, so it is destroyed after them and the interfaces are
    // released while COM is still available.
    const auto apartment = ComApartment::enter_single_threaded();
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
        FAILED(file->Load(to_wide(lnk).c_str(), STGM_READ)))
        return std::nullopt;
    Shortcut s;
    wchar_t buffer[4096] = {};
    if (SUCCEEDED(link->GetPath(buffer, 4096, nullptr, SLGP_RAWPATH))) s.path = buffer;
    // The buffer is shared by all the getters. Emptying it before each keeps the text of one field
    // from showing up in the next if a call succeeds without writing.
    buffer[0] = 0;
    PIDLIST_ABSOLUTE items = nullptr;
    // The call can succeed and still give no list, hence the second check. The list belongs to the
    // caller and is freed with CoTaskMemFree.
    if (SUCCEEDED(link->GetIDList(&items)) && items) {
        if (SHGetPathFromIDListW(items, buffer)) s.id_list_path = buffer;
        CoTaskMemFree(items);
    }
    buffer[0] = 0;
    if (SUCCEEDED(link->GetWorkingDirectory(buffer, 4096))) s.working_directory = buffer;
    buffer[0] = 0;
    if (SUCCEEDED(link->GetDescription(buffer, 4096))) s.description = buffer;
    buffer[0] = 0;
    int index = -1;
    if (SUCCEEDED(link->GetIconLocation(buffer, 4096, &index))) {
        s.icon_path = buffer;
        s.icon_index = index;
    }
    buffer[0] = 0;
    if (SUCCEEDED(link->GetArguments(buffer, 4096))) s.arguments = buffer;
    return s;
}

void PrintTo(const Shortcut& s, std::ostream* out) {
    *out << "{path \"" << to_utf8(s.path) << "\", id list \"" << to_utf8(s.id_list_path)
         << "\", working directory \"" << to_utf8(s.working_directory)
         << "\", description \"" << to_utf8(s.description) << "\", icon \"" << to_utf8(s.icon_path)
         << "\"," << s.icon_index << ", arguments \"" << to_utf8(s.arguments) << "\"}";
}

void PrintTo(const RegData& data, std::ostream* out) {
    *out << "{type " << data.type << ", bytes";
    // Room for a space, two hex digits and the terminator.
    char hex[4];
    for (BYTE b : data.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        *out << hex;
    }
    *out << "}";
}

namespace {

// Converts to the ANSI code page and back, so that the expected path loses the same characters as
// the one stored in the link. The length of -1 makes both counts include the terminator.
std::wstring through_ansi_code_page(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi.data(), bytes, nullptr, nullptr);
    const int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring back(units, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, back.data(), units);
    // Drops the terminator: three characters come back as four units and are cut to three. A
    // failed conversion gives 0 units, and the check keeps the size from going below zero.
    back.resize(units > 0 ? units - 1 : 0);
    return back;
}

}  // namespace

// Only the first field passes through the code page; the item list, working directory and icon
// keep the full path. The working directory is everything before the last backslash, so
// "C:\Games\a.exe" gives "C:\Games".
Shortcut expected_shortcut(const std::string& target) {
    const std::wstring path = to_wide(target);
    return Shortcut{through_ansi_code_page(path), path, path.substr(0, path.find_last_of(L'\\')),
                    L"Вельмора Лаунчер", path, 0, L""};
}

// The vendor key goes before its parent, since RegDeleteKeyW refuses a key that still has subkeys.
void clean_registry() {
    delete_key_tree(HKEY_CURRENT_USER, UNINSTALL_KEY);
    delete_key_tree(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
    delete_key_tree(HKEY_CURRENT_USER, VENDOR_KEY);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Orlend Studio");  // only when empty
}

namespace {

void remove_default_folder() {
    test::remove_product_from_shell_places();
    test::remove_tree(PER_USER_DEFAULT);
    // With an error code the removal does not throw when the folder is missing or holds something
    // else, which matters because the destructor runs this too.
    std::error_code error;
    fs::remove(path_from_utf8("C:\\Games"), error);  // only when empty
}

}  // namespace

InstallSandbox::InstallSandbox() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id separates test programs running side by side, and the counter separates
    // sandboxes within one program.
    root_ = join_path(to_utf8(temp), "install-e2e-" + std::to_string(GetCurrentProcessId()) + "-" +
                                         std::to_string(counter++));
    make_folders(root_);
    clean_registry();
    remove_default_folder();
    // Without this the shell would name the prefix's own desktop, which Wine
    // may link to the Unix home's. The desktop exists, as on every machine:
    // without it Wine's shell cannot name a shortcut's target by its items.
    shell_folders_.emplace(test::environment_shell_folders(appdata(), profile()));
    make_folders(desktop_folder());
    // Under Wine the first process that needs the desktop starts explorer.exe,
    // which inherits that process's output pipes. Started by the installer, it
    // would hold the pipes the test reads to their end; started from here, it
    // holds only this test program's own output.
    GetDesktopWindow();
}

InstallSandbox::~InstallSandbox() {
    // The redirection ends first, so the clean-up sees the same shell folders as the constructor's
    // did, and nothing points below the root when it is removed.
    shell_folders_.reset();
    clean_registry();
    remove_default_folder();
    test::remove_tree(root_);
}

std::string InstallSandbox::appdata() const { return join_path(root_, "AppData\\Roaming"); }
std::string InstallSandbox::profile() const { return join_path(root_, "Profile"); }
std::string InstallSandbox::program_files() const { return join_path(root_, "Program Files"); }
std::string InstallSandbox::start_menu_folder() const {
    return join_path(appdata(), "Microsoft\\Windows\\Start Menu\\Programs\\Вельмора");
}
std::string InstallSandbox::desktop_folder() const { return join_path(profile(), "Desktop"); }

test::ProcessOptions InstallSandbox::options() const {
    test::ProcessOptions options;
    options.env["APPDATA"] = appdata();
    options.env["USERPROFILE"] = profile();
    options.env["ProgramFiles"] = program_files();
    // A 64-bit process under Wine gets ProgramFiles from ProgramW6432 at start.
    options.env["ProgramW6432"] = program_files();
    // One minute for a run; callers get their own copy and may shorten it, as the kill loop does
    // to end the installer early.
    options.timeout_ms = 60000;
    return options;
}

test::ProcessResult InstallSandbox::run(const std::vector<std::string>& args) const {
    return test::run_process(test::installer_exe(), args, options());
}

}  // namespace tamrik::install_test
