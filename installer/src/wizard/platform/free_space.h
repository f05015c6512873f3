#pragma once
// The free space that the Options page shows, asked off the window thread: a
// drive that does not answer (a disconnected network drive, an empty card
// reader) can never hold up typing or drawing. The system is asked when the
// folder's drive changes and then again every FREE_SPACE_REFRESH while the
// figure is still being shown, never once per frame.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

inline constexpr std::chrono::seconds FREE_SPACE_REFRESH{5};

class FreeSpaceProbe {
public:
    using Clock = std::chrono::steady_clock;
    // Free MiB on the drive whose root is given ("D:\"); runs on the probe's thread.
    using Lookup = std::function<std::optional<std::uint64_t>(const std::string& root)>;

    // `on_answer` runs on the probe's thread after a look-up that changed the
    // figure (the window host wakes its loop with it).
    FreeSpaceProbe(Lookup lookup, std::function<void()> on_answer);
    // Does not wait for a look-up in progress; its thread ends after it.
    ~FreeSpaceProbe();
    FreeSpaceProbe(const FreeSpaceProbe&) = delete;
    FreeSpaceProbe& operator=(const FreeSpaceProbe&) = delete;

    // The figure for the folder's drive as last answered: none while the
    // first answer for that drive is awaited or when the system could not
    // tell. Asks for a look-up when the drive differs from the last one
    // asked, or the answer is older than FREE_SPACE_REFRESH. Never waits.
    std::optional<std::uint64_t> free_mb(std::string_view folder, Clock::time_point now = Clock::now());

    // Look-ups made so far (the test seam that bounds them).
    std::uint64_t lookups() const;
    // Whether free_mb was called since the last call of this (the host keeps
    // a slow repaint going only while the figure is on screen).
    bool take_asked();

    struct Shared;  // between the window thread and the probe's thread

private:
    std::shared_ptr<Shared> shared_;
    std::string asked_root_;
    std::optional<Clock::time_point> asked_at_;
    bool asked_ = false;
};

}  // namespace tamrik
