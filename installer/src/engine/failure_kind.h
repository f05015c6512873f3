#pragma once
// What kind of failure ended an installation, as a person would tell it:
// the front ends say what happened and what can be done, above the exact
// error text, and offer to try again where that can succeed. Pure.
#include "common/install_types.h"

namespace tamrik {

enum class FailureKind {
    FilesInUse,           // another program holds a file the installation replaces
    AccessDenied,         // this account may not write there
    NotEnoughSpace,       // the drive is full
    FolderRefused,        // a folder nothing may be installed into
    PayloadDamaged,       // the installer's own archive is broken
    InstallationRunning,  // another installation or removal holds the lock
    Other,
};

FailureKind failure_kind(const InstallError& error);

// Trying again with the same options can succeed once something outside
// the installer changed (a program closed, another installation ended).
bool can_succeed_on_retry(FailureKind kind);

}  // namespace tamrik
