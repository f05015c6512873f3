// Each error of an installation falls in the kind a person is told about,
// and only the kinds that another try can mend offer one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/failure_kind.h"

namespace tamrik {
namespace {

// Tables pair installation errors with the kind failure_kind() must give them, and kinds with the
// answer of can_succeed_on_retry(). The first table puts the same Windows error codes into
// different error types, because such a code decides the kind wherever it is carried; errors
// without one are sorted by their type. The second table takes up the kinds that the first one
// produces, so together they cover the way from an error to the offer of another try.
struct KindCase {
    const char* name;
    InstallError error;
    FailureKind kind;
};

// Keeps the rows short. The numbers are Windows error codes, for example 32 for a file that
// another process holds open and 5 for denied access.
OsError code(std::uint32_t c) { return OsError::from_code(c); }

TEST(FailureKindTests, EachErrorFallsInItsKind) {
    // Some rows differ in one value only and mark a border: a RegistryError with 5 is AccessDenied
    // but with 2 is Other, and a ZipError of kind Io with code 112 is NotEnoughSpace while an
    // invalid archive is PayloadDamaged. An OsError with a description alone falls to Other.
    const std::vector<KindCase> cases = {
        {"files in use", {FilesInUseError{{"C:\\G\\VelmoraLauncher.exe"}, {}}}, FailureKind::FilesInUse},
        {"held file", {FileNotReplaceableError{"C:\\G\\uninstall.exe", code(32)}}, FailureKind::FilesInUse},
        {"locked range", {FileNotReplaceableError{"C:\\G\\uninstall.exe", code(33)}}, FailureKind::FilesInUse},
        {"mapped file", {OsError(code(1224))}, FailureKind::FilesInUse},
        {"busy", {InstallBusyError{10}}, FailureKind::InstallationRunning},
        {"access denied", {OsError(code(5))}, FailureKind::AccessDenied},
        {"write protected", {OsError(code(19))}, FailureKind::AccessDenied},
        {"file not writable", {FileNotReplaceableError{"C:\\G\\x", code(5)}}, FailureKind::AccessDenied},
        {"registry denied", {RegistryError{5}}, FailureKind::AccessDenied},
        {"shortcut denied", {ShortcutError{ShortcutError::Kind::Io, 0, code(5), {}, {}}}, FailureKind::AccessDenied},
        {"disk full", {OsError(code(112))}, FailureKind::NotEnoughSpace},
        {"handle disk full", {FileNotReplaceableError{"C:\\G\\x", code(39)}}, FailureKind::NotEnoughSpace},
        {"archive write full", {ZipError{ZipError::Kind::Io, {}, code(112)}}, FailureKind::NotEnoughSpace},
        {"refused folder", {FolderNotAllowedError{"C:\\"}}, FailureKind::FolderRefused},
        {"not empty", {TargetNotEmptyError{"C:\\G"}}, FailureKind::FolderRefused},
        {"open to others", {FolderOpenToOthersError{"D:\\G"}}, FailureKind::FolderRefused},
        {"another account's", {ForeignInstallationError{"C:\\G"}}, FailureKind::FolderRefused},
        {"digest", {PayloadError{PayloadError::Kind::Mismatch, "a", "b"}}, FailureKind::PayloadDamaged},
        {"empty payload", {PayloadError{}}, FailureKind::PayloadDamaged},
        {"broken archive", {ZipError{ZipError::Kind::InvalidArchive, "bad", {}}}, FailureKind::PayloadDamaged},
        {"other code", {OsError(code(2))}, FailureKind::Other},
        {"described", {OsError::described("not written through a link: x")}, FailureKind::Other},
        {"registry other", {RegistryError{2}}, FailureKind::Other},
        {"COM", {ShortcutError{ShortcutError::Kind::CreateInstance, 0x80004005u, {}, {}, {}}}, FailureKind::Other},
    };
    // A wrong row does not stop the loop, so one run lists them all by name.
    for (const KindCase& c : cases) EXPECT_EQ(failure_kind(c.error), c.kind) << c.name;
}

TEST(FailureKindTests, OnlyAHeldFileOrABusyLockCanGoAwayByItself) {
    // Lists the seven kinds that the first table uses. Nothing here notices a kind added to the
    // enum, so a new one needs its own row in both tables.
    const std::vector<std::pair<FailureKind, bool>> cases = {
        {FailureKind::FilesInUse, true},       {FailureKind::InstallationRunning, true},
        {FailureKind::AccessDenied, false},    {FailureKind::NotEnoughSpace, false},
        {FailureKind::FolderRefused, false},   {FailureKind::PayloadDamaged, false},
        {FailureKind::Other, false},
    };
    // The rows carry no name, so a failure shows the kind as its number.
    for (const auto& [kind, retry] : cases) EXPECT_EQ(can_succeed_on_retry(kind), retry) << static_cast<int>(kind);
}

}  // namespace
}  // namespace tamrik
