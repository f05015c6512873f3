/*
 * Answers free-space questions from a remembered figure while a detached thread does the slow
 * look-ups. free_mb leaves a root in a one-place request slot and wakes the thread; serve takes
 * it, looks it up unlocked and stores the answer under the mutex.
 */
#include "wizard/platform/free_space.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "setup/install_locations.h"

namespace tamrik {

// Owned jointly by the probe and its thread, so it stays valid for a look-up that outlasts the
// probe.
struct FreeSpaceProbe::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    Lookup lookup;
    std::function<void()> on_answer;
    std::optional<std::string> request;  // a root waiting for its look-up
    std::string answered_root;
    std::optional<std::uint64_t> answer;
    bool answered = false;
    std::uint64_t lookups = 0;
    bool stop = false;
};

namespace {

void serve(const std::shared_ptr<FreeSpaceProbe::Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stop || shared->request; });
        if (shared->stop) return;
        // Emptying the slot before the look-up lets a request made meanwhile survive for the next
        // round. A newer root overwrites a waiting one.
        const std::string root = *std::exchange(shared->request, std::nullopt);
        ++shared->lookups;
        lock.unlock();
        const auto mb = shared->lookup(root);
        lock.lock();
        if (shared->stop) return;
        // Only a new figure is worth a frame.
        const bool changed = !shared->answered || shared->answered_root != root || shared->answer != mb;
        shared->answered_root = root;
        shared->answer = mb;
        shared->answered = true;
        if (!changed) continue;
        // Unlocked so that on_answer can call back into the probe without a deadlock.
        lock.unlock();
        shared->on_answer();
        lock.lock();
    }
}

}  // namespace

FreeSpaceProbe::FreeSpaceProbe(Lookup lookup, std::function<void()> on_answer)
    : shared_(std::make_shared<Shared>()) {
    shared_->lookup = std::move(lookup);
    shared_->on_answer = std::move(on_answer);
    // Detached: a look-up stuck on a drive must not hold up the window's end.
    std::thread([shared = shared_] { serve(shared); }).detach();
}

FreeSpaceProbe::~FreeSpaceProbe() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->wake.notify_one();
}

std::optional<std::uint64_t> FreeSpaceProbe::free_mb(std::string_view folder, Clock::time_point now) {
    asked_ = true;
    const std::string root = space_root(folder);
    // Asked at 0 s, the same root is fresh at 4 s and stale at 5 s.
    const bool stale = root != asked_root_ || !asked_at_ || now - *asked_at_ >= FREE_SPACE_REFRESH;
    std::lock_guard lock(shared_->mutex);
    if (stale) {
        asked_root_ = root;
        asked_at_ = now;
        shared_->request = root;
        shared_->wake.notify_one();
    }
    // An answer for another drive is never shown, but an old figure for this drive stays while its
    // refresh runs.
    if (!shared_->answered || shared_->answered_root != root) return std::nullopt;
    return shared_->answer;
}

std::uint64_t FreeSpaceProbe::lookups() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lookups;
}

bool FreeSpaceProbe::take_asked() { return std::exchange(asked_, false); }

}  // namespace tamrik
