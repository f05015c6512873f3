#pragma once
// A sandbox for installations run end to end: its own APPDATA, USERPROFILE
// and ProgramFiles folders for the installer, the shell's desktop and Start
// menu pointed at the same folders below them while it lives (as on a
// machine whose folders are not redirected), clean uninstall and vendor keys
// before and after, and readers that show what Windows sees (files, registry
// values with their raw bytes, shortcuts through the shell).
//
// Wine sets SystemDrive to "C:" in every process it starts, whatever the
// parent passes, so the per-user default folder is the prefix's own
// C:\Games\Tamrik Launcher; the sandbox removes it before and after.
#include <windows.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "process_runner.h"
#include "redirected_shell_folders.h"
#include "shortcut_file.h"

namespace tamrik::install_test {

inline constexpr const char* UNINSTALL_KEY =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora";
inline constexpr const char* VENDOR_KEY = "Software\\Orlend Studio\\Velmora";
inline constexpr const char* PER_USER_DEFAULT = "C:\\Games\\Tamrik Launcher";

using test::folder_names;
using test::make_folders;
using test::path_exists;
using test::read_text;
using test::read_text_if_exists;
using test::write_shortcut;
using test::write_text;

// The entries of the installer's embedded payload, by name.
std::map<std::string, std::string> payload_entries();

struct RegData {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    friend bool operator==(const RegData&, const RegData&) = default;
};
// REG_SZ bytes as Windows stores them: UTF-16LE and one terminating NUL unit.
RegData sz(const std::wstring& text);
RegData dword(std::uint32_t value);
// Every value of the key by name; absent when the key cannot be opened.
std::optional<std::map<std::wstring, RegData>> read_key(HKEY root, const std::string& path);
// Lets nobody set or create values in the key (made when missing); keys
// made this way are opened up again by delete_key_tree. False when the
// system refused.
bool deny_value_writes(HKEY root, const std::string& path);
void delete_key_tree(HKEY root, const std::string& path);
// The twelve values the installer writes for the folder.
std::map<std::wstring, RegData> expected_uninstall_entry(const std::string& folder);

struct Shortcut {
    // GetPath. Wine keeps this path in the link's ANSI location record, so a
    // character outside the ANSI code page comes back as "?"; the item ID list
    // holds it in full.
    std::wstring path;
    std::wstring id_list_path;  // GetIDList + SHGetPathFromIDListW
    std::wstring working_directory;
    std::wstring description;
    std::wstring icon_path;
    int icon_index = -1;
    std::wstring arguments;
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};
void PrintTo(const Shortcut& shortcut, std::ostream* out);
void PrintTo(const RegData& data, std::ostream* out);

// Loaded through IPersistFile::Load and read back through IShellLinkW.
std::optional<Shortcut> read_shortcut(const std::string& lnk);
// What the installer writes for a target file. `path` is the target as far as
// the ANSI code page carries it.
Shortcut expected_shortcut(const std::string& target);

class InstallSandbox {
public:
    InstallSandbox();
    ~InstallSandbox();
    InstallSandbox(const InstallSandbox&) = delete;
    InstallSandbox& operator=(const InstallSandbox&) = delete;

    const std::string& root() const { return root_; }
    std::string appdata() const;
    std::string profile() const;
    std::string program_files() const;
    std::string start_menu_folder() const;  // APPDATA\...\Programs\Вельмора
    std::string desktop_folder() const;     // USERPROFILE\Desktop

    // The sandbox's variables, for the installer's process.
    test::ProcessOptions options() const;
    test::ProcessResult run(const std::vector<std::string>& args) const;

private:
    std::string root_;
    std::optional<test::RedirectedShellFolders> shell_folders_;
};

void clean_registry();

}  // namespace tamrik::install_test
