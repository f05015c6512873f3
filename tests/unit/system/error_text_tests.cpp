/*
 * Pins the exact wording error_text gives for install and shortcut errors, so a changed word,
 * prefix or punctuation mark fails here. Each test walks a table of error and expected text and
 * compares whole strings. Where a row carries a Windows error code, the expected text takes its
 * message from system_message at run time, because that wording depends on the system's language.
 */
#include "system/error_text.h"

#include <gtest/gtest.h>

#include "system/win_error.h"

namespace tamrik {
namespace {

// 64 characters is the length of a SHA-256 digest in hex. The two values differ so that swapping
// "expected" and "got" in the mismatch text would fail.
const std::string HEX_A(64, 'a');
const std::string HEX_B(64, 'b');

TEST(ErrorTextTests, EveryInstallErrorKind) {
    const std::string os5 = system_message(5) + " (os error 5)";
    // The expected texts come from system_message too, so an empty message would match on both
    // sides and go unnoticed without this check. A trailing newline would likewise split the text
    // before " (os error 5)".
    EXPECT_FALSE(system_message(5).empty());
    EXPECT_FALSE(system_message(5).ends_with("\n"));
    // The prefix follows the outer error: code 5 reads "io: ..." on its own but "zip: i/o error:
    // ..." inside a ZipError. An OsError made from a description has no code, so no "(os error N)"
    // follows.
    const std::pair<InstallError, std::string> cases[] = {
        {{PayloadError{PayloadError::Kind::Empty}},
         "payload: payload is empty (0 bytes) - собери релиз: build-release.ps1"},
        {{PayloadError{PayloadError::Kind::Mismatch, HEX_A, HEX_B}},
         "payload: SHA-256 mismatch: expected " + HEX_A + ", got " + HEX_B},
        {{TargetNotEmptyError{"D:\\Games\\Velmora"}},
         "target exists and is not empty: D:\\Games\\Velmora (use --overwrite)"},
        {{OsError::from_code(5)}, "io: " + os5},
        {{OsError::described("Invalid checksum")}, "io: Invalid checksum"},
        {{ZipError{ZipError::Kind::Io, {}, OsError::from_code(5)}}, "zip: i/o error: " + os5},
        {{ZipError{ZipError::Kind::InvalidArchive, "Could not find EOCD"}},
         "zip: invalid Zip archive: Could not find EOCD"},
        {{ZipError{ZipError::Kind::UnsupportedArchive, "Compression method not supported"}},
         "zip: unsupported Zip archive: Compression method not supported"},
        {{ZipError{ZipError::Kind::FileNotFound}}, "zip: specified file not found in archive"},
        {{ZipError{ZipError::Kind::InvalidPassword}}, "zip: The password provided is incorrect"},
        {{RegistryError{5}}, "registry: registry io: " + os5},
        {{NewerVersionInstalledError{"1.2.0", "1.0.5"}},
         "a newer version is installed: 1.2.0 (this installer has 1.0.5; use --allow-downgrade to replace it)"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error_text(error), text);
}

// Files in use are named together, with the programs holding them when the
// system could tell.
TEST(ErrorTextTests, FilesInUseNameTheFilesAndThePrograms) {
    // An empty program list selects the wording without "by". Both lists keep their order and are
    // joined with ", ", so Game 1 and Editor 22 give "Game (pid 1), Editor (pid 22)".
    const std::pair<FilesInUseError, std::string> cases[] = {
        {{{"D:\\V\\VelmoraLauncher.exe"}, {}},
         "files in use: D:\\V\\VelmoraLauncher.exe (close the programs using them and try again)"},
        {{{"D:\\V\\VelmoraLauncher.exe", "D:\\V\\old.dll"}, {}},
         "files in use: D:\\V\\VelmoraLauncher.exe, D:\\V\\old.dll (close the programs using them and try again)"},
        {{{"D:\\V\\VelmoraLauncher.exe"}, {{"Вельмора Лаунчер", 4120}}},
         "files in use by Вельмора Лаунчер (pid 4120): D:\\V\\VelmoraLauncher.exe (close them and try again)"},
        {{{"D:\\V\\a.dll", "D:\\V\\b.dll"}, {{"Game", 1}, {"Editor", 22}}},
         "files in use by Game (pid 1), Editor (pid 22): D:\\V\\a.dll, D:\\V\\b.dll (close them and try again)"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error_text(InstallError{error}), text);
}

TEST(ErrorTextTests, EveryShortcutErrorKind) {
    using K = ShortcutError::Kind;
    // Codes print as 0x and eight uppercase hex digits, zero-padded, so 0 becomes 0x00000000. The
    // rows for Io and Unreadable take their reason from the nested OsError instead.
    const std::pair<ShortcutError, std::string> cases[] = {
        {{K::ComInit, 0x8001010E}, "COM init failed: 0x8001010E"},
        {{K::CreateInstance, 0x80040154}, "CoCreateInstance(ShellLink) failed: 0x80040154"},
        {{K::CreateInstance, 0}, "CoCreateInstance(ShellLink) failed: 0x00000000"},
        {{K::QueryPersistFile, 0x80004003}, "QueryInterface(IPersistFile) failed: 0x80004003"},
        {{K::SetPath, 0x80070057}, "IShellLink::Set* failed: 0x80070057"},
        {{K::Save, 0x80070005}, "IPersistFile::Save failed: 0x80070005"},
        {{K::Io, 0, OsError::from_code(3)}, "io: " + system_message(3) + " (os error 3)"},
        {{K::EnvVarMissing, 0, {}, "APPDATA"}, "env var APPDATA not set"},
        {{K::KnownFolderMissing, 0, {}, "CommonPrograms"}, "known folder CommonPrograms not found"},
        {{K::Unreadable, 0, OsError::from_code(32), {}, "C:\\Users\\ivan\\Desktop\\Вельмора.lnk"},
         "cannot read the existing shortcut C:\\Users\\ivan\\Desktop\\Вельмора.lnk: " + system_message(32) +
             " (os error 32)"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error_text(error), text);
        // Wrapping adds only the prefix, for example "shortcut: env var APPDATA not set".
        EXPECT_EQ(error_text(InstallError{error}), "shortcut: " + text);
    }
}

}  // namespace
}  // namespace tamrik
