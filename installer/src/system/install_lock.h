#pragma once
// One installation or removal of the product at a time: a named mutex held
// for the whole run, per user, or for the whole machine when the
// installation is for all users. A second run waits a while, then gives up.
#include <cstdint>
#include <optional>

#include "system/handle.h"

namespace tamrik {

// How long a second run waits for the first to finish.
inline constexpr std::uint32_t INSTALL_LOCK_WAIT_MS = 10'000;

class InstallLock {
public:
    // Nothing when the other run did not finish within `wait_ms`, or the
    // mutex cannot be made.
    static std::optional<InstallLock> acquire(bool machine_wide, std::uint32_t wait_ms = INSTALL_LOCK_WAIT_MS);

    InstallLock(InstallLock&& other) noexcept = default;
    InstallLock& operator=(InstallLock&&) = delete;
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    ~InstallLock();

private:
    explicit InstallLock(Handle mutex) : mutex_(std::move(mutex)) {}
    Handle mutex_;
};

}  // namespace tamrik
