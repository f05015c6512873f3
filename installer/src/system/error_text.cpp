/*
 * Turns the typed errors of an installation into single lines of text without a trailing newline.
 * The text is built from the inside out: the InstallError overload puts a prefix before what the
 * overload for its cause returns, and that one may in turn call os_error_text for a system code.
 * An i/o failure inside an archive with code 5 thus reads "zip: i/o error: ", then the system's
 * message, then " (os error 5)". The functions keep no state and do not change the errors they are
 * given.
 */
#include "system/error_text.h"

#include <cstdio>

#include "system/win_error.h"

namespace tamrik {

std::string hresult_hex(std::uint32_t hresult) {
    // Eight digits and the terminator fill the nine bytes exactly. Zero padding keeps the width
    // fixed, so 5 becomes "00000005".
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", hresult);
    return buf;
}

std::string os_error_text(const OsError& error) {
    // An error without a code has only its description to show; once a code is set, the
    // description is left out and the system's message takes its place.
    if (!error.code) return error.description;
    return system_message(*error.code) + " (os error " + std::to_string(*error.code) + ")";
}

// Going through OsError gives a bare code the same form as a stored error.
std::string os_error_text(std::uint32_t code) { return os_error_text(OsError::from_code(code)); }

std::string error_text(const PayloadError& error) {
    switch (error.kind) {
        case PayloadError::Kind::Empty:
            return "payload is empty (0 bytes) - собери релиз: build-release.ps1";
        case PayloadError::Kind::Mismatch:
            return "SHA-256 mismatch: expected " + error.expected + ", got " + error.got;
    }
    // Reached only by a kind outside the named ones; the text is then empty. The other switches
    // here end the same way.
    return {};
}

std::string error_text(const ZipError& error) {
    switch (error.kind) {
        // Of the archive errors only Io reads the io member; the two archive kinds read detail,
        // and the last two have fixed texts.
        case ZipError::Kind::Io: return "i/o error: " + os_error_text(error.io);
        case ZipError::Kind::InvalidArchive: return "invalid Zip archive: " + error.detail;
        case ZipError::Kind::UnsupportedArchive: return "unsupported Zip archive: " + error.detail;
        case ZipError::Kind::FileNotFound: return "specified file not found in archive";
        case ZipError::Kind::InvalidPassword: return "The password provided is incorrect";
    }
    return {};
}

std::string error_text(const RegistryError& error) {
    // The registry status is taken as a Win32 error code, so it gets the system's message like any
    // other.
    return "registry io: " + os_error_text(OsError::from_code(error.status));
}

// The kind decides which members are read: the COM steps use hresult, the two missing kinds use
// variable, Io uses io, and Unreadable uses both path and io. Whoever creates the error must fill
// the members that belong to its kind.
std::string error_text(const ShortcutError& error) {
    using K = ShortcutError::Kind;
    switch (error.kind) {
        case K::ComInit: return "COM init failed: 0x" + hresult_hex(error.hresult);
        case K::CreateInstance:
            return "CoCreateInstance(ShellLink) failed: 0x" + hresult_hex(error.hresult);
        case K::QueryPersistFile:
            return "QueryInterface(IPersistFile) failed: 0x" + hresult_hex(error.hresult);
        case K::SetPath: return "IShellLink::Set* failed: 0x" + hresult_hex(error.hresult);
        case K::Save: return "IPersistFile::Save failed: 0x" + hresult_hex(error.hresult);
        case K::Io: return "io: " + os_error_text(error.io);
        case K::EnvVarMissing: return "env var " + error.variable + " not set";
        case K::KnownFolderMissing: return "known folder " + error.variable + " not found";
        case K::Unreadable: return "cannot read the existing shortcut " + error.path + ": " + os_error_text(error.io);
    }
    return {};
}

std::string files_in_use_text(const FilesInUseError& error) {
    // Joins the items with ", ", each put into words by form. The separator depends on the text
    // gathered so far, so none comes before the first item, and an empty list gives an empty
    // string.
    const auto joined = [](const auto& items, const auto& form) {
        std::string text;
        for (const auto& item : items) text += (text.empty() ? "" : ", ") + form(item);
        return text;
    };
    const std::string paths = joined(error.paths, [](const std::string& path) { return path; });
    // Without known programs only the paths can be named. With them, two holders of one file read
    // "files in use by a.exe (pid 12), b.exe (pid 34): C:\x.dll (close them and try again)".
    if (error.programs.empty())
        return "files in use: " + paths + " (close the programs using them and try again)";
    const std::string programs = joined(error.programs, [](const HoldingProgram& program) {
        return program.name + " (pid " + std::to_string(program.process_id) + ")";
    });
    return "files in use by " + programs + ": " + paths + " (close them and try again)";
}

std::string error_text(const InstallError& error) {
    // One call operator for each kind of cause. std::visit needs an operator that accepts
    // whichever alternative the cause can hold, so a new alternative without a fitting one stops
    // the build instead of going unreported.
    struct Render {
        std::string operator()(const PayloadError& e) const { return "payload: " + error_text(e); }
        std::string operator()(const TargetNotEmptyError& e) const {
            return "target exists and is not empty: " + e.path + " (use --overwrite)";
        }
        std::string operator()(const OsError& e) const { return "io: " + os_error_text(e); }
        std::string operator()(const ZipError& e) const { return "zip: " + error_text(e); }
        std::string operator()(const RegistryError& e) const { return "registry: " + error_text(e); }
        std::string operator()(const ShortcutError& e) const { return "shortcut: " + error_text(e); }
        std::string operator()(const FileNotReplaceableError& e) const {
            return "cannot replace " + e.path + ": " + os_error_text(e.error);
        }
        std::string operator()(const InstallBusyError& e) const {
            return "another installation or removal of the product is running (waited " +
                   std::to_string(e.waited_seconds) + " s)";
        }
        // No prefix is added here, since files_in_use_text already gives a whole sentence.
        std::string operator()(const FilesInUseError& e) const { return files_in_use_text(e); }
        std::string operator()(const FolderOpenToOthersError& e) const {
            return "folder can be changed by other accounts: " + e.path +
                   " (choose an empty folder or a folder of its own)";
        }
        std::string operator()(const ForeignInstallationError& e) const {
            return "folder holds another account's installation: " + e.path + " (choose a folder of its own)";
        }
        std::string operator()(const NewerVersionInstalledError& e) const {
            return "a newer version is installed: " + e.installed + " (this installer has " + e.ours +
                   "; use --allow-downgrade to replace it)";
        }
        std::string operator()(const FolderNotAllowedError& e) const {
            return "folder not allowed for installation: " + e.path + " (choose a folder of its own)";
        }
    };
    // The operator is picked by the type the cause holds at run time.
    return std::visit(Render{}, error.cause);
}

}  // namespace tamrik
