// The first-frame fit to the monitor and the window-state guard.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flow_test_support.h"

namespace tamrik {
namespace {

// --- First-frame fit --------------------------------------------------------

TEST(WizardFitTest, ZoomInnerSizeAndCentringForMonitorSizes) {
    struct Case {
        // An empty inner means that no resize is asked for, which goes with a zoom of 1.
        SizePt monitor;
        float zoom;
        std::optional<SizePt> inner;
    };
    // The full inner area is 720 × 540. In the rows that shrink it, the height allowed is the
    // monitor's less 72: 600 gives 528, a zoom of 528 / 540 and a width of 704. A height of 612
    // leaves exactly 540, so nothing shrinks. For 240 the ratio would be about 0.31, but the zoom
    // stops at 0.55, giving 396 × 297.
    const Case table[] = {
        {{1920, 1080}, 1.0f, std::nullopt},
        {{1280, 720}, 1.0f, std::nullopt},
        {{1280, 612}, 1.0f, std::nullopt},
        {{1024, 600}, 528.0f / 540.0f, SizePt{704, 528}},
        {{800, 480}, 408.0f / 540.0f, SizePt{544, 408}},
        {{320, 240}, 0.55f, SizePt{396, 297}},
    };
    // A system frame of 16 × 39 points around the inner area.
    const SizePt frame{16, 39};
    for (const Case& c : table) {
        SCOPED_TRACE(std::to_string(c.monitor.width) + "x" + std::to_string(c.monitor.height));
        WizardApp app;
        WindowCommands commands;
        // The frame can be worked out as outer size less inner size, here 736 − 720 = 16 and 579 −
        // 540 = 39.
        const OuterRect outer{{10, 10}, {720 + frame.width, 540 + frame.height}};
        const auto zoom = first_frame_fit(app, c.monitor, outer, SizePt{720, 540}, commands);
        ASSERT_TRUE(zoom.has_value());
        EXPECT_NEAR(*zoom, c.zoom, 1e-4);
        EXPECT_TRUE(app.window_fitted);
        ASSERT_EQ(commands.inner_size.has_value(), c.inner.has_value());
        if (c.inner) {
            EXPECT_NEAR(commands.inner_size->width, c.inner->width, 0.5);
            EXPECT_NEAR(commands.inner_size->height, c.inner->height, 0.5);
        }
        // Centred with the size the window has after the resize.
        const SizePt inner = c.inner.value_or(SizePt{720, 540});
        ASSERT_TRUE(commands.outer_position.has_value());
        // For 800 × 480 this is (800 − 544 − 16) / 2 = 120 and (480 − 408 − 39) / 2 = 16.5. On 320
        // × 240 both coordinates are negative, since the smallest window is still larger than the
        // monitor.
        EXPECT_NEAR(commands.outer_position->x, (c.monitor.width - inner.width - frame.width) / 2, 0.5);
        EXPECT_NEAR(commands.outer_position->y, (c.monitor.height - inner.height - frame.height) / 2, 0.5);
    }
}

TEST(WizardFitTest, WaitsForAKnownMonitorAndRunsOnce) {
    WizardApp app;
    WindowCommands commands;
    EXPECT_FALSE(first_frame_fit(app, std::nullopt, std::nullopt, {720, 540}, commands));
    // A monitor less than a point wide counts as unknown too, and the fit stays pending for a
    // later frame.
    EXPECT_FALSE(first_frame_fit(app, SizePt{0.5f, 900}, std::nullopt, {720, 540}, commands));
    EXPECT_FALSE(app.window_fitted);

    // Outer rectangle unknown: fitted and zoomed, but not moved.
    EXPECT_TRUE(first_frame_fit(app, SizePt{800, 480}, std::nullopt, {720, 540}, commands));
    EXPECT_TRUE(app.window_fitted);
    EXPECT_TRUE(commands.inner_size.has_value());
    EXPECT_FALSE(commands.outer_position.has_value());

    WindowCommands later;
    // This monitor would call for another resize, but window_fitted is already set. Fresh commands
    // show that the second call writes nothing.
    EXPECT_FALSE(first_frame_fit(app, SizePt{320, 240}, OuterRect{}, {544, 408}, later));
    EXPECT_FALSE(later.inner_size.has_value());
    EXPECT_FALSE(later.outer_position.has_value());
}

TEST(WizardFitTest, GuardAsksForTheNormalState) {
    WindowCommands commands;
    // The unmaximized case comes first because both calls share one commands object.
    guard_window_state(false, commands);
    EXPECT_FALSE(commands.leave_maximized);
    guard_window_state(true, commands);
    EXPECT_TRUE(commands.leave_maximized);
}

}  // namespace
}  // namespace tamrik
