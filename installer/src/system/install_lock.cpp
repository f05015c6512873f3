#include "system/install_lock.h"

namespace tamrik {

std::optional<InstallLock> InstallLock::acquire(bool machine_wide, std::uint32_t wait_ms) {
    const wchar_t* name = machine_wide ? L"Global\\Velmora-Setup" : L"Local\\Velmora-Setup";
    Handle mutex(CreateMutexW(nullptr, FALSE, name));
    if (!mutex) return std::nullopt;
    const DWORD waited = WaitForSingleObject(mutex.get(), wait_ms);
    // An abandoned mutex belonged to a run that ended without letting go:
    // the lock is free.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return std::nullopt;
    return InstallLock(std::move(mutex));
}

InstallLock::~InstallLock() {
    if (mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace tamrik
