/*
 * Changes shell folder values under HKEY_CURRENT_USER for the lifetime of one object. The
 * constructor records both registry copies of a value before touching either, then deletes the
 * shell's copy and writes the new folder; the destructor replays the records. Since the registry
 * is shared by the user's processes, the redirection is visible outside this one as well.
 */
#include "redirected_shell_folders.h"

#include "common/text.h"

namespace tamrik::test {
namespace {

constexpr const wchar_t* EXPLORER = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
constexpr const wchar_t* USER_SHELL_FOLDERS = L"User Shell Folders";
constexpr const wchar_t* SHELL_FOLDERS = L"Shell Folders";

// Asks for the size first, then for the data. RRF_NOEXPAND keeps references such as %USERPROFILE%
// as written, so that restoring puts back the original text and type, not an expanded path.
std::optional<std::pair<DWORD, std::vector<BYTE>>> read_value(const std::wstring& key, const std::wstring& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<BYTE> bytes(size);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, bytes.data(),
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second call sets size to the bytes actually copied, which can be fewer than the first
    // call announced.
    bytes.resize(size);
    return std::pair{type, std::move(bytes)};
}

void write_value(const std::wstring& key, const std::wstring& name, DWORD type, const BYTE* data, DWORD size) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(opened, name.c_str(), 0, type, data, size);
    RegCloseKey(opened);
}

// Opens the key without creating it: where there is no key, there is no value to delete.
void delete_value(const std::wstring& key, const std::wstring& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
    RegDeleteValueW(opened, name.c_str());
    RegCloseKey(opened);
}

}  // namespace

RedirectedShellFolders::RedirectedShellFolders(const std::map<std::string, std::string>& folders) {
    for (const auto& [name, folder] : folders) {
        const std::wstring value_name = to_wide(name);
        for (const wchar_t* key : {USER_SHELL_FOLDERS, SHELL_FOLDERS}) {
            const std::wstring path = std::wstring(EXPLORER) + key;
            // A missing value is saved as nothing, which tells the destructor to delete it instead
            // of writing it.
            saved_.push_back({path, value_name, read_value(path, value_name)});
        }
        // The shell writes its answer back into "Shell Folders"; the old
        // answer there must not outlive the redirection.
        delete_value(std::wstring(EXPLORER) + SHELL_FOLDERS, value_name);
        const std::wstring data = to_wide(folder);
        // The size is in bytes and includes the terminating null: a folder of 4 characters takes
        // 10 bytes.
        write_value(std::wstring(EXPLORER) + USER_SHELL_FOLDERS, value_name, REG_SZ,
                    reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
}

RedirectedShellFolders::~RedirectedShellFolders() {
    // Undoes the changes in reverse, so if a value was saved twice under names differing only in
    // case, the oldest record is written last and wins.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value)
            write_value(it->key, it->name, it->value->first, it->value->second.data(),
                        static_cast<DWORD>(it->value->second.size()));
        else
            delete_value(it->key, it->name);
    }
}

std::map<std::string, std::string> environment_shell_folders(const std::string& appdata, const std::string& profile) {
    // Programs lies inside the Start Menu folder, so both are built from this one path.
    const std::string start_menu = join_path(appdata, "Microsoft\\Windows\\Start Menu");
    return {{"Desktop", join_path(profile, "Desktop")},
            {"Programs", join_path(start_menu, "Programs")},
            {"Start Menu", start_menu}};
}

}  // namespace tamrik::test
