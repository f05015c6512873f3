#pragma once
// The engine's request, progress events and errors, shared by the console
// front end and the wizard. Plain values; their text forms live in error_text.h.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/folder_source.h"

namespace tamrik {

struct InstallOptions {
    std::optional<std::string> dest;  // Windows path text, used exactly as given
    bool desktop = false;
    bool overwrite = false;
    bool no_shortcuts = false;
    bool system = false;
    // Programs that hold files the installation replaces are asked to close
    // (and waited for) instead of failing the run.
    bool close_apps = false;
    // A newer version registered in the scope may be replaced by this one.
    bool allow_downgrade = false;
    // Where the default folder and the shortcut folders come from; the entry
    // decides it from the scope and the process's rights.
    FolderSource folders = FolderSource::Environment;

    friend bool operator==(const InstallOptions&, const InstallOptions&) = default;
};

struct InstallEvent {
    // Closing: programs that hold the files are asked to close; done and
    // total are the milliseconds waited and allowed.
    enum class Kind { Verifying, Closing, Extracting, Registering, Shortcuts, Done };
    Kind kind = Kind::Verifying;
    std::uint64_t done = 0;   // Extracting only
    std::uint64_t total = 0;  // Extracting only

    static InstallEvent verifying() { return {Kind::Verifying}; }
    static InstallEvent closing(std::uint64_t waited_ms, std::uint64_t limit_ms) {
        return {Kind::Closing, waited_ms, limit_ms};
    }
    static InstallEvent extracting(std::uint64_t done, std::uint64_t total) {
        return {Kind::Extracting, done, total};
    }
    static InstallEvent registering() { return {Kind::Registering}; }
    static InstallEvent shortcuts() { return {Kind::Shortcuts}; }
    static InstallEvent finished() { return {Kind::Done}; }

    friend bool operator==(const InstallEvent&, const InstallEvent&) = default;
};

using ProgressSink = std::function<void(InstallEvent)>;

// An operating-system error: a Win32 code rendered with the system's message,
// or, for failures that carry no code, a short description of their own.
struct OsError {
    std::optional<std::uint32_t> code;
    std::string description;  // used only when code is absent

    static OsError from_code(std::uint32_t c) { return {c, {}}; }
    static OsError described(std::string text) { return {std::nullopt, std::move(text)}; }
    friend bool operator==(const OsError&, const OsError&) = default;
};

struct PayloadError {
    enum class Kind { Empty, Mismatch };
    Kind kind = Kind::Empty;
    std::string expected;  // Mismatch only
    std::string got;       // Mismatch only
    friend bool operator==(const PayloadError&, const PayloadError&) = default;
};

// The archive reader's error.
struct ZipError {
    enum class Kind { Io, InvalidArchive, UnsupportedArchive, FileNotFound, InvalidPassword };
    Kind kind = Kind::InvalidArchive;
    std::string detail;  // InvalidArchive, UnsupportedArchive
    OsError io;          // Io
    friend bool operator==(const ZipError&, const ZipError&) = default;
};

struct RegistryError {
    std::uint32_t status = 0;
    friend bool operator==(const RegistryError&, const RegistryError&) = default;
};

struct ShortcutError {
    // Unreadable: a shortcut already there cannot be read, so it could not
    // be put back after a failure.
    enum class Kind {
        ComInit, CreateInstance, QueryPersistFile, SetPath, Save, Io, EnvVarMissing, Unreadable, KnownFolderMissing
    };
    Kind kind = Kind::ComInit;
    std::uint32_t hresult = 0;  // the five COM kinds
    OsError io;                 // Io, Unreadable
    std::string variable;       // EnvVarMissing; KnownFolderMissing: the folder's name
    std::string path;           // Unreadable
    friend bool operator==(const ShortcutError&, const ShortcutError&) = default;
};

struct TargetNotEmptyError {
    std::string path;
    friend bool operator==(const TargetNotEmptyError&, const TargetNotEmptyError&) = default;
};

// A drive or share root, or a folder of the system or of the user's profile:
// nothing is ever installed there.
struct FolderNotAllowedError {
    std::string path;
    friend bool operator==(const FolderNotAllowedError&, const FolderNotAllowedError&) = default;
};

// A file the installation must replace cannot be: another program holds it
// open, or it may not be written.
struct FileNotReplaceableError {
    std::string path;
    OsError error;
    friend bool operator==(const FileNotReplaceableError&, const FileNotReplaceableError&) = default;
};

// A program that holds a file of the installation open: the launcher seen
// running from the folder, or what the system's Restart Manager names.
struct HoldingProgram {
    std::string name;
    std::uint32_t process_id = 0;
    std::string image;  // its program file; empty when the system would not say
    friend bool operator==(const HoldingProgram&, const HoldingProgram&) = default;
};

// Files the installation must replace or remove are open in other programs.
struct FilesInUseError {
    std::vector<std::string> paths;
    std::vector<HoldingProgram> programs;  // empty when the system cannot tell
    friend bool operator==(const FilesInUseError&, const FilesInUseError&) = default;
};

// Another installation or removal of the product kept running for as long
// as this one waited.
struct InstallBusyError {
    std::uint32_t waited_seconds = 0;
    friend bool operator==(const InstallBusyError&, const InstallBusyError&) = default;
};

// An existing folder for an installation for all users that accounts other
// than the administrators may change, holding more than this product.
struct FolderOpenToOthersError {
    std::string path;
    friend bool operator==(const FolderOpenToOthersError&, const FolderOpenToOthersError&) = default;
};

// A per-user installation into a folder that holds another account's installation.
struct ForeignInstallationError {
    std::string path;
    friend bool operator==(const ForeignInstallationError&, const ForeignInstallationError&) = default;
};

// The scope's list of programs names a newer version than this installer's.
struct NewerVersionInstalledError {
    std::string installed;
    std::string ours;
    friend bool operator==(const NewerVersionInstalledError&, const NewerVersionInstalledError&) = default;
};

struct InstallError {
    std::variant<PayloadError, TargetNotEmptyError, OsError, ZipError, RegistryError, ShortcutError,
                 FolderNotAllowedError, FileNotReplaceableError, InstallBusyError, FilesInUseError,
                 FolderOpenToOthersError, ForeignInstallationError, NewerVersionInstalledError>
        cause;
    friend bool operator==(const InstallError&, const InstallError&) = default;
};

template <class T, class E>
using Result = std::expected<T, E>;

}  // namespace tamrik
