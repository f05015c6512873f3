#pragma once
// The current user's shell folders pointed elsewhere for a while: the values
// of HKCU\...\Explorer\User Shell Folders that SHGetKnownFolderPath follows
// (and the "Shell Folders" copies the shell keeps of them), put back as they
// were, or removed when they were not there, when the owner goes.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamrik::test {

// Value names of the user's folders: "Desktop", "Programs", "Start Menu".
class RedirectedShellFolders {
public:
    // Each value name to the folder it now names; an empty folder makes the
    // shell name none for that value.
    explicit RedirectedShellFolders(const std::map<std::string, std::string>& folders);
    ~RedirectedShellFolders();
    RedirectedShellFolders(const RedirectedShellFolders&) = delete;
    RedirectedShellFolders& operator=(const RedirectedShellFolders&) = delete;

private:
    struct Saved {
        std::wstring key;
        std::wstring name;
        std::optional<std::pair<DWORD, std::vector<BYTE>>> value;
    };
    std::vector<Saved> saved_;
};

// The values naming the folders where the environment puts them:
// USERPROFILE\Desktop, APPDATA\Microsoft\Windows\Start Menu and its Programs.
std::map<std::string, std::string> environment_shell_folders(const std::string& appdata, const std::string& profile);

}  // namespace tamrik::test
