// The Options page's free-space figure: asked off the window thread, once per
// drive change and then at most every FREE_SPACE_REFRESH, however many frames
// ask for it (typing draws a frame per key, and used to ask twice per frame).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wizard/flow/actions.h"
#include "wizard/platform/free_space.h"

namespace tamrik {
namespace {

using namespace std::chrono_literals;
using Clock = FreeSpaceProbe::Clock;

// A drive table that records the roots asked for; answers wake the test.
struct FakeDrives {
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::string> asked;
    int answers = 0;

    FreeSpaceProbe::Lookup lookup() {
        return [this](const std::string& root) -> std::optional<std::uint64_t> {
            std::lock_guard lock(mutex);
            asked.push_back(root);
            if (root == "C:\\") return 40000;
            if (root == "D:\\") return 44;
            return std::nullopt;
        };
    }
    std::function<void()> on_answer() {
        return [this] {
            std::lock_guard lock(mutex);
            ++answers;
            answered.notify_all();
        };
    }
    bool wait_answers(int count) {
        std::unique_lock lock(mutex);
        return answered.wait_for(lock, 5s, [&] { return answers >= count; });
    }
};

// The figure as a page sees it once the probe has answered.
std::optional<std::uint64_t> settled(FreeSpaceProbe& probe, std::string_view folder,
                                     Clock::time_point now) {
    for (int i = 0; i < 500; ++i) {
        if (const auto mb = probe.free_mb(folder, now)) return mb;
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

TEST(FreeSpaceProbeTests, TypingOnOneDriveAsksOnce) {
    FakeDrives drives;
    FreeSpaceProbe probe(drives.lookup(), drives.on_answer());
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(probe.free_mb("C:\\Games\\Tamrik Launcher", start), std::nullopt) << "never waits";
    ASSERT_TRUE(drives.wait_answers(1));
    // Two frames per key, 30 keys within two seconds, all on drive C.
    std::string folder = "C:\\";
    for (int key = 0; key < 30; ++key) {
        folder += static_cast<char>('a' + key % 26);
        const auto at = start + key * 60ms;
        EXPECT_EQ(probe.free_mb(folder, at), 40000u);
        EXPECT_EQ(probe.free_mb(folder, at + 1ms), 40000u);
    }
    EXPECT_EQ(probe.lookups(), 1u);
    EXPECT_EQ(drives.asked, std::vector<std::string>{"C:\\"});
}

TEST(FreeSpaceProbeTests, ADriveChangeAsksAgainAndShowsNothingUntilItsAnswer) {
    FakeDrives drives;
    FreeSpaceProbe probe(drives.lookup(), drives.on_answer());
    const Clock::time_point now = Clock::now();
    EXPECT_EQ(settled(probe, "C:\\Games", now), 40000u);
    EXPECT_EQ(settled(probe, "d:\\Games", now), 44u);
    EXPECT_EQ(settled(probe, "C:\\Games", now), 40000u);
    // A drive the system cannot tell about: no figure, and it is asked once.
    probe.free_mb("Q:\\Games", now);
    ASSERT_TRUE(drives.wait_answers(4));
    EXPECT_EQ(probe.free_mb("Q:\\Games", now), std::nullopt);
    EXPECT_EQ(drives.asked, (std::vector<std::string>{"C:\\", "D:\\", "C:\\", "Q:\\"}));
}

TEST(FreeSpaceProbeTests, IdleFramesRefreshAtTheSlowPaceOnly) {
    FakeDrives drives;
    FreeSpaceProbe probe(drives.lookup(), drives.on_answer());
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(settled(probe, "C:\\", start), 40000u);
    // Sixty frames a second for twelve seconds.
    for (int frame = 1; frame <= 12 * 60; ++frame) {
        probe.free_mb("C:\\", start + frame * 1000ms / 60);
        std::this_thread::yield();
    }
    for (int i = 0; i < 100 && probe.lookups() < 3; ++i) std::this_thread::sleep_for(5ms);
    // The first look-up, then one at 5 s and one at 10 s (two requests may
    // meet while the probe is still busy with the first).
    EXPECT_GE(probe.lookups(), 2u);
    EXPECT_LE(probe.lookups(), 3u);
    EXPECT_TRUE(probe.take_asked());
    EXPECT_FALSE(probe.take_asked()) << "no frame asked since";
}

TEST(FreeSpaceProbeTests, WithoutAProbeThePagesShowNoFigure) {
    // The host gives the pages its probe through the actions; none before it starts.
    EXPECT_EQ(shown_free_space_mb(WizardActions{}, "C:\\"), std::nullopt);
}

}  // namespace
}  // namespace tamrik
