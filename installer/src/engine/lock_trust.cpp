/*
 * Chooses the kind of machine-wide lock and judges a public one by its maker and owner, both given
 * by the caller.
 */
#include "engine/lock_trust.h"

namespace tamrik {

MachineLockWay machine_lock_way(bool private_namespaces_work) {
    return private_namespaces_work ? MachineLockWay::PrivateNamespace : MachineLockWay::PublicNameOwnerChecked;
}

bool public_lock_trusted(bool made_by_this_run, LockOwner owner) {
    return made_by_this_run || owner == LockOwner::Administrators || owner == LockOwner::System;
}

}  // namespace tamrik
