#pragma once
// Which machine-wide lock object an all-users run may rely on. Any account
// can create a named object under a public name first: a lock found there is
// relied on only when this run made it, or an administrator or the system
// did. Where the system offers private namespaces the lock lives in one
// whose boundary holds the Administrators group, which no standard user can
// create; the public name with this check is the way where it offers none.
namespace tamrik {

enum class MachineLockWay { PrivateNamespace, PublicNameOwnerChecked };
MachineLockWay machine_lock_way(bool private_namespaces_work);

enum class LockOwner { Administrators, System, Other };
// True when the object under the public name may serve as the lock.
bool public_lock_trusted(bool made_by_this_run, LockOwner owner);

}  // namespace tamrik
