#pragma once
// Which folder an installation goes to when none is given: the folder of the
// installation already registered in the same scope (an upgrade in place),
// else the default. The registered folder comes from the registry, which any
// program of that user (or any administrator) may have written: it is taken
// only when it is a plain absolute folder path, not a refused folder, and
// holds this product's installation record. Pure: the checks that ask the
// system come from the caller (engine/registered_installation.h).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

// "X:\..." or "\\server\share\...": no "\\?\" or "\\.\" prefix, no "/", no
// characters Windows does not allow in a name, no "." or ".." part, no empty
// part, no part ending in a dot or blank and no device name (all of which
// Windows would read as another folder than the text says). One trailing
// backslash is allowed.
bool is_plain_absolute_folder(std::string_view text);

struct RegisteredFolderChecks {
    std::function<bool(const std::string&)> refused;               // never an install folder
    std::function<bool(const std::string&)> holds_product_record;  // this product's record inside
};

// The registered folder when it may be installed into again; nothing otherwise.
std::optional<std::string> usable_registered_folder(const std::optional<std::string>& registered,
                                                    const RegisteredFolderChecks& checks);

struct OtherInstallationChecks {
    std::function<bool(const std::string&, const std::string&)> same_folder;  // as Windows resolves them
    std::function<bool(const std::string&)> refused;                         // never an install folder
    // This product's record, or the launcher an earlier version left.
    std::function<bool(const std::string&)> holds_installation;
};

// The registered folder when it holds another installation than `target`:
// installing into `target` moves the list's entry away from it, and that
// folder keeps its files and its own uninstaller. Nothing otherwise.
std::optional<std::string> other_registered_installation(const std::optional<std::string>& registered,
                                                         const std::string& target,
                                                         const OtherInstallationChecks& checks);

// The installation the scope's list of programs names, when its folder is
// usable_registered_folder's: what setup run again updates, repairs or removes.
struct InstalledProduct {
    std::string folder;
    std::optional<std::string> version;  // DisplayVersion, as listed
    friend bool operator==(const InstalledProduct&, const InstalledProduct&) = default;
};

// The wizard's first folder: the remembered one when there is a non-empty
// one, exactly as stored; else the registered installation's; else the default.
std::string initial_folder_choice(const std::optional<std::string>& remembered,
                                  const std::optional<std::string>& registered,
                                  const std::string& default_folder);

}  // namespace tamrik
