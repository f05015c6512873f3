#pragma once
// What an installation changes outside its folder, kept as it was before, so
// that a failed installation leaves the machine as it found it: the uninstall
// entry and the shortcut files.
#include <optional>
#include <string>
#include <vector>

#include "common/install_types.h"
#include "system/shortcut_folders.h"

namespace tamrik {

class UninstallEntrySnapshot {
public:
    // The entry's values under the hive the installation writes to.
    static UninstallEntrySnapshot take(bool all_users);
    // Puts the entry back as it was: its values, or no entry. Best effort.
    void restore() const;

private:
    struct Value {
        std::wstring name;
        unsigned long type = 0;
        std::vector<unsigned char> data;
    };
    bool all_users_ = false;
    bool existed_ = false;
    std::vector<Value> values_;
};

class ShortcutSnapshot {
public:
    // The shortcut files the installation may write or remove (the product's
    // and the legacy names, in the scope's Start menu and, when it writes
    // there, on its desktop; also the legacy names in every folder of the
    // current user's where the run removes them) and whether the folders written to existed. A
    // file that is there but cannot be read is an error: a restore would delete it.
    static Result<ShortcutSnapshot, ShortcutError> take(const ShortcutScope& scope, bool start_menu, bool desktop);
    // Writes back the files that were there, deletes those that were not, and
    // removes the folders the installation made when they are empty. Best effort.
    void restore() const;

private:
    struct File {
        std::string path;
        std::optional<std::string> bytes;
    };
    std::vector<File> files_;
    std::vector<std::string> new_folders_;
};

}  // namespace tamrik
