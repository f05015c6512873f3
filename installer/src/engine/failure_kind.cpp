/*
 * Sorts the error that ended an installation into the kind the front ends show. The type held in
 * the error's variant decides first: some types stand for one kind by themselves, while those that
 * wrap a system code pass it to kind_of_code. Whatever neither step recognises ends as Other.
 * Whether to offer another try is then judged from the kind alone, so a code's mapping also
 * decides its retry.
 */
#include "engine/failure_kind.h"

#include <cstdint>
#include <optional>
#include <type_traits>

namespace tamrik {

namespace {

// The system's codes that name a kind of their own; any other is Other.
constexpr std::uint32_t CODE_ACCESS_DENIED = 5;
constexpr std::uint32_t CODE_WRITE_PROTECT = 19;
constexpr std::uint32_t CODE_SHARING_VIOLATION = 32;
constexpr std::uint32_t CODE_LOCK_VIOLATION = 33;
constexpr std::uint32_t CODE_HANDLE_DISK_FULL = 39;
constexpr std::uint32_t CODE_DISK_FULL = 112;
// Windows reports this one when a file still has a section mapped into memory by some process, so
// it belongs with the sharing and lock violations.
constexpr std::uint32_t CODE_USER_MAPPED_FILE = 1224;

// An error that carries no code gives Other, as does a code not listed: 32 becomes FilesInUse, 112
// NotEnoughSpace, 2 Other.
FailureKind kind_of_code(std::optional<std::uint32_t> code) {
    if (!code) return FailureKind::Other;
    switch (*code) {
        case CODE_ACCESS_DENIED:
        case CODE_WRITE_PROTECT:
            return FailureKind::AccessDenied;
        case CODE_SHARING_VIOLATION:
        case CODE_LOCK_VIOLATION:
        case CODE_USER_MAPPED_FILE:
            return FailureKind::FilesInUse;
        case CODE_HANDLE_DISK_FULL:
        case CODE_DISK_FULL:
            return FailureKind::NotEnoughSpace;
        default:
            return FailureKind::Other;
    }
}

}  // namespace

FailureKind failure_kind(const InstallError& error) {
    return std::visit(
        [](const auto& e) -> FailureKind {
            using T = std::decay_t<decltype(e)>;
            // A type not named in this chain falls through to Other without a compile error.
            // ZipError splits in two: kind Io is judged by its system code, so 112 gives
            // NotEnoughSpace, and its other kinds count as a damaged payload.
            if constexpr (std::is_same_v<T, FilesInUseError>) return FailureKind::FilesInUse;
            else if constexpr (std::is_same_v<T, InstallBusyError>) return FailureKind::InstallationRunning;
            else if constexpr (std::is_same_v<T, PayloadError>) return FailureKind::PayloadDamaged;
            else if constexpr (std::is_same_v<T, ZipError>)
                return e.kind == ZipError::Kind::Io ? kind_of_code(e.io.code) : FailureKind::PayloadDamaged;
            else if constexpr (std::is_same_v<T, FolderNotAllowedError> || std::is_same_v<T, TargetNotEmptyError> ||
                               std::is_same_v<T, FolderOpenToOthersError> ||
                               std::is_same_v<T, ForeignInstallationError>)
                return FailureKind::FolderRefused;
            else if constexpr (std::is_same_v<T, OsError>) return kind_of_code(e.code);
            else if constexpr (std::is_same_v<T, FileNotReplaceableError>) return kind_of_code(e.error.code);
            else if constexpr (std::is_same_v<T, RegistryError>) return kind_of_code(e.status);
            else if constexpr (std::is_same_v<T, ShortcutError>) return kind_of_code(e.io.code);
            else return FailureKind::Other;
        },
        error.cause);
}

bool can_succeed_on_retry(FailureKind kind) {
    return kind == FailureKind::FilesInUse || kind == FailureKind::InstallationRunning;
}

}  // namespace tamrik
