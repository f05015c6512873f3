// The plain job: the work of a silent installation and nothing around it.
// It carries the same embedded payload as the installer and, in one function,
// hashes it through CNG, streams each entry into its file through one 8 KiB
// buffer, writes twelve uninstall values and saves two Start-menu shortcuts.
// No options, no events, no error texts: the floor the installer's work is
// measured against.
//
//   plain_job.exe DEST   exit code 0, or the number of the step that failed
#include <windows.h>
#include <bcrypt.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <string>

// Checks the payload linked into the executable, unpacks it and registers the result, as a chain
// of steps in which each needs the one before. The digest check and the extraction read the same
// memory in place, so no file is written before the digest has matched. The destination path then
// goes into the registry values and the shortcuts. The first failure ends the run with that step's
// exit code, and what earlier steps wrote stays.
extern "C" const unsigned char tamrik_payload_zip_begin[];
extern "C" const unsigned char tamrik_payload_zip_end[];
// Two hex digits for each of the 32 digest bytes, with no terminating zero, so it must not be read
// as a C string.
extern "C" const char tamrik_payload_digest_hex[64];

namespace {

// Relative to HKEY_CURRENT_USER, so the entry belongs to the current user.
const wchar_t* const UNINSTALL_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PlainJob";

// Returns false for a CNG error just as for a digest that differs.
bool digest_matches(const unsigned char* data, std::size_t size) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // CNG returns an NTSTATUS, where negative values are errors; hence the comparisons with zero.
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) return false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32];
    bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0 &&
              BCryptHashData(hash, const_cast<PUCHAR>(data), static_cast<ULONG>(size), 0) >= 0 &&
              BCryptFinishHash(hash, digest, sizeof digest, 0) >= 0;
    // Still null if creating the hash failed. The hash goes before the provider it was made from.
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    static const char hex[] = "0123456789abcdef";
    // Tests ok first, so a digest that was never filled in is not read. Each byte is compared as
    // two lowercase digits: 0xA7 at i = 3 must match 'a' at position 6 and '7' at position 7.
    for (int i = 0; ok && i < 32; ++i)
        ok = tamrik_payload_digest_hex[2 * i] == hex[digest[i] >> 4] &&
             tamrik_payload_digest_hex[2 * i + 1] == hex[digest[i] & 15];
    return ok;
}

std::wstring wide(const char* utf8) {
    // A length of -1 makes the count include the terminating zero: "ab" gives 3, and the string
    // gets 2 characters. A failed conversion gives 0 and so an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    return out;
}

bool extract(const unsigned char* data, std::size_t size, const std::wstring& dest) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the data, which is part of the executable's image.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) return false;
    // The result is not checked, since a folder that already exists is reported as an error code
    // too; without a usable folder, CreateFileW fails below.
    SHCreateDirectoryExW(nullptr, dest.c_str(), nullptr);  // with its missing parents
    static char buffer[8192];
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_file_t* entry = zip_fopen_index(archive, i, 0);
        if (!entry) {
            ok = false;
            break;
        }
        // Archive names use forward slashes, which are turned into backslashes before the path is
        // split. The search starts behind the separator after dest: for C:\App and a/b/c.txt it
        // creates C:\App\a, then C:\App\a\b. Folders that already exist make the call fail
        // harmlessly, so its result is ignored.
        std::wstring path = dest + L"\\" + wide(zip_get_name(archive, i, 0));
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
        // Folders below dest, for payloads with more than the two root files.
        for (std::size_t slash = path.find(L'\\', dest.size() + 1); slash != std::wstring::npos;
             slash = path.find(L'\\', slash + 1))
            CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
        // CREATE_ALWAYS empties a file left by an earlier run, so no old bytes remain behind
        // shorter new content.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = file != INVALID_HANDLE_VALUE;
        // Zero ends the entry and a negative count is a read error, which got > 0 turns into
        // failure, as does a short write. An empty entry skips the loop and leaves an empty file.
        for (zip_int64_t got; ok && (got = zip_fread(entry, buffer, sizeof buffer)) != 0;) {
            DWORD written = 0;
            ok = got > 0 && WriteFile(file, buffer, static_cast<DWORD>(got), &written, nullptr) &&
                 written == static_cast<DWORD>(got);
        }
        // Reached after a failed read or write as well, so both handles are closed before ok ends
        // the outer loop.
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        zip_fclose(entry);
    }
    // Also frees the source, which the archive took over when it was opened.
    zip_close(archive);
    return ok;
}

bool set_string(HKEY key, const wchar_t* name, const std::wstring& value) {
    // The size is in bytes and includes the terminating zero: "1.0.5" is 6 characters, so 12
    // bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool set_dword(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

bool register_uninstall(const std::wstring& dest) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, UNINSTALL_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring launcher = dest + L"\\VelmoraLauncher.exe";
    // Quoted so that a destination with spaces stays one argument, apart from the switches added
    // below.
    const std::wstring uninstaller = L"\"" + dest + L"\\uninstall.exe\"";
    // Stops at the first value that cannot be written; the ones before it stay in the key.
    const bool ok = set_string(key, L"DisplayName", L"Plain Job") &&
                    set_string(key, L"DisplayVersion", L"1.0.5") &&
                    set_string(key, L"Publisher", L"Plain Publisher") &&
                    set_string(key, L"InstallLocation", dest) &&
                    set_string(key, L"DisplayIcon", launcher) &&
                    set_string(key, L"UninstallString", uninstaller + L" --uninstall") &&
                    set_string(key, L"QuietUninstallString", uninstaller + L" --uninstall --silent") &&
                    set_string(key, L"StartMenuDir", L"Plain Job") &&
                    set_string(key, L"URLInfoAbout", L"https://example.invalid/") &&
                    set_dword(key, L"NoModify", 1) && set_dword(key, L"NoRepair", 1) &&
                    set_dword(key, L"EstimatedSize", 14090);
    RegCloseKey(key);
    return ok;
}

bool save_link(const std::wstring& link, const std::wstring& target, const std::wstring& folder) {
    IShellLinkW* shell_link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell_link))))
        return false;
    // Stays null when an earlier call in the chain fails, hence the check before its Release.
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(shell_link->SetPath(target.c_str())) &&
              SUCCEEDED(shell_link->SetWorkingDirectory(folder.c_str())) &&
              SUCCEEDED(shell_link->SetIconLocation(target.c_str(), 0)) &&
              SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Save(link.c_str(), TRUE));
    if (file) file->Release();
    shell_link->Release();
    return ok;
}

bool create_shortcuts(const std::wstring& dest) {
    wchar_t programs[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs)))
        return false;
    const std::wstring folder = std::wstring(programs) + L"\\Plain Job";
    // Fails when the folder exists already, which is fine; a folder that is really missing makes
    // saving the link fail.
    CreateDirectoryW(folder.c_str(), nullptr);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return false;
    const bool ok = save_link(folder + L"\\Plain Job.lnk", dest + L"\\VelmoraLauncher.exe", dest) &&
                    save_link(folder + L"\\Uninstall Plain Job.lnk", dest + L"\\uninstall.exe", dest);
    // Balances the successful CoInitializeEx, after save_link has released its interfaces.
    CoUninitialize();
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // 9 lies outside the step numbers 1 to 4, so a wrong call is not taken for a failed step.
    if (argc != 2) return 9;
    const std::wstring dest = argv[1];
    // The end symbol lies just past the last byte, so the distance between the two addresses is
    // the size.
    const std::size_t size = static_cast<std::size_t>(tamrik_payload_zip_end - tamrik_payload_zip_begin);
    if (!digest_matches(tamrik_payload_zip_begin, size)) return 1;
    if (!extract(tamrik_payload_zip_begin, size, dest)) return 2;
    if (!register_uninstall(dest)) return 3;
    if (!create_shortcuts(dest)) return 4;
    return 0;
}
