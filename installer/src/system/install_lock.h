#pragma once
// One installation or removal of the product at a time: a mutex held for
// the whole run, per user, or for the whole machine when the installation is
// for all users. A second run waits a while, then gives up.
//
// The machine-wide mutex lives in a private namespace bounded by the
// Administrators group, so a standard user cannot create it first and block
// every all-users run. Where the system has no private namespaces (Wine), it
// is a public name whose owner is checked (engine/lock_trust.h).
#include <cstdint>
#include <optional>
#include <utility>

#include "system/handle.h"

namespace tamrik {

// How long a second run waits for the first to finish.
inline constexpr std::uint32_t INSTALL_LOCK_WAIT_MS = 10'000;

// A private namespace handle, closed by ClosePrivateNamespace.
class PrivateNamespace {
public:
    PrivateNamespace() = default;
    explicit PrivateNamespace(HANDLE h) : h_(h) {}
    PrivateNamespace(PrivateNamespace&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    PrivateNamespace& operator=(PrivateNamespace&&) = delete;
    PrivateNamespace(const PrivateNamespace&) = delete;
    PrivateNamespace& operator=(const PrivateNamespace&) = delete;
    ~PrivateNamespace();
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_ = nullptr;
};

class InstallLock {
public:
    // Nothing when the other run did not finish within `wait_ms`, the mutex
    // cannot be made, or the machine-wide one found is not to be relied on.
    static std::optional<InstallLock> acquire(bool machine_wide, std::uint32_t wait_ms = INSTALL_LOCK_WAIT_MS);

    InstallLock(InstallLock&& other) noexcept = default;
    InstallLock& operator=(InstallLock&&) = delete;
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    ~InstallLock();

private:
    static std::optional<InstallLock> wait_for(PrivateNamespace space, Handle mutex, std::uint32_t wait_ms);
    InstallLock(PrivateNamespace space, Handle mutex) : space_(std::move(space)), mutex_(std::move(mutex)) {}
    PrivateNamespace space_;  // declared first: closed after the mutex
    Handle mutex_;
};

}  // namespace tamrik
