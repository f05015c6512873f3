/*
 * Keeps two setup runs from working at once by owning a named mutex. A per-user run takes a name
 * local to its session; a machine-wide run takes one inside a private namespace bound to the
 * Administrators group, or a public global name whose owner is checked first. Each path ends in
 * wait_for, which turns the open mutex into an owned lock, and the InstallLock destructor gives it
 * up. An empty result covers both a lock that is busy and one that could not be set up.
 */
#include "system/install_lock.h"

#include <aclapi.h>
#include <sddl.h>

#include "common/run_log.h"
#include "engine/lock_trust.h"

namespace tamrik {
namespace {

constexpr const wchar_t* USER_LOCK_NAME = L"Local\\Velmora-Setup";
constexpr const wchar_t* PUBLIC_LOCK_NAME = L"Global\\Velmora-Setup";
constexpr const wchar_t* NAMESPACE_NAME = L"Velmora-Setup";
// The part before the backslash must equal NAMESPACE_NAME, the alias the namespace is created or
// opened under; otherwise the mutex name does not resolve into it.
constexpr const wchar_t* NAMESPACE_LOCK_NAME = L"Velmora-Setup\\Install-Lock";
// Administrators and the system may open the namespace and the lock; no one
// else. Owned by the Administrators group, whatever the token's default owner
// is: the next run relies on a public lock only when they own it.
constexpr const wchar_t* LOCK_SECURITY = L"O:BAD:(A;;GA;;;BA)(A;;GA;;;SY)";

// Owns the descriptor that attributes_ points into, so it must outlive each create call using
// attributes(). A copy would free the same memory twice. Test it first: after a failed conversion
// the descriptor is null, which would mean default security.
class LocalSecurity {
public:
    LocalSecurity() {
        ConvertStringSecurityDescriptorToSecurityDescriptorW(LOCK_SECURITY, SDDL_REVISION_1, &descriptor_, nullptr);
        attributes_ = {sizeof(SECURITY_ATTRIBUTES), descriptor_, FALSE};
    }
    ~LocalSecurity() { LocalFree(descriptor_); }
    LocalSecurity(const LocalSecurity&) = delete;
    LocalSecurity& operator=(const LocalSecurity&) = delete;
    explicit operator bool() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

// Nothing when the system has no private namespaces: the boundary cannot be made.
std::optional<HANDLE> admins_boundary() {
    HANDLE boundary = CreateBoundaryDescriptorW(NAMESPACE_NAME, 0);
    if (boundary == nullptr) return std::nullopt;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) ||
        !AddSIDToBoundaryDescriptor(&boundary, sid)) {
        DeleteBoundaryDescriptor(boundary);
        return HANDLE(nullptr);
    }
    return boundary;
}

// A failed query counts as Other. The owner points into the descriptor, so it is compared before
// the descriptor is freed.
LockOwner owner_of(HANDLE object) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    LockOwner result = LockOwner::Other;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) == ERROR_SUCCESS &&
        owner != nullptr) {
        if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid)) result = LockOwner::Administrators;
        else if (IsWellKnownSid(owner, WinLocalSystemSid)) result = LockOwner::System;
    }
    LocalFree(descriptor);
    return result;
}

}  // namespace

PrivateNamespace::~PrivateNamespace() {
    // Flag 0 closes this handle without destroying the namespace, which another run may still be
    // using.
    if (h_ != nullptr) ClosePrivateNamespace(h_, 0);
}

std::optional<InstallLock> InstallLock::acquire(bool machine_wide, std::uint32_t wait_ms) {
    if (!machine_wide) {
        Handle mutex(CreateMutexW(nullptr, FALSE, USER_LOCK_NAME));
        if (!mutex) return std::nullopt;
        return wait_for(PrivateNamespace(), std::move(mutex), wait_ms);
    }
    LocalSecurity security;
    if (!security) return std::nullopt;
    const std::optional<HANDLE> boundary = admins_boundary();
    if (machine_lock_way(boundary.has_value()) == MachineLockWay::PrivateNamespace) {
        if (*boundary == nullptr) return std::nullopt;
        HANDLE space = CreatePrivateNamespaceW(security.attributes(), *boundary, NAMESPACE_NAME);
        if (space == nullptr && GetLastError() == ERROR_ALREADY_EXISTS)
            space = OpenPrivateNamespaceW(*boundary, NAMESPACE_NAME);
        DeleteBoundaryDescriptor(*boundary);
        if (space == nullptr) return std::nullopt;
        PrivateNamespace held(space);
        Handle mutex(CreateMutexW(security.attributes(), FALSE, NAMESPACE_LOCK_NAME));
        if (!mutex) return std::nullopt;
        return wait_for(std::move(held), std::move(mutex), wait_ms);
    }
    log_info("lock: no private namespaces here; the public lock name with its owner checked");
    Handle mutex(CreateMutexW(security.attributes(), FALSE, PUBLIC_LOCK_NAME));
    if (!mutex) return std::nullopt;
    // Read before owner_of, whose system calls may overwrite the last error. When the mutex
    // already existed, the security attributes passed above were ignored.
    const bool made_now = GetLastError() != ERROR_ALREADY_EXISTS;
    if (!public_lock_trusted(made_now, owner_of(mutex.get()))) {
        log_error("lock: the machine-wide lock was created by an account that is neither an administrator nor "
                  "the system; not relied on");
        return std::nullopt;
    }
    return wait_for(PrivateNamespace(), std::move(mutex), wait_ms);
}

std::optional<InstallLock> InstallLock::wait_for(PrivateNamespace space, Handle mutex, std::uint32_t wait_ms) {
    const DWORD waited = WaitForSingleObject(mutex.get(), wait_ms);
    // An abandoned mutex belonged to a run that ended without letting go:
    // the lock is free.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return std::nullopt;
    return InstallLock(std::move(space), std::move(mutex));
}

InstallLock::~InstallLock() {
    // Closing the handle alone would not give up ownership. Windows accepts the release only from
    // the thread that did the waiting.
    if (mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace tamrik
