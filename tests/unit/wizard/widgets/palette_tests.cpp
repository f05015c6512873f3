// Colours scaled in linear light and their conversion to the toolkit's
// straight-alpha colours.
#include <gtest/gtest.h>

#include "wizard/widgets/palette.h"

namespace tamrik {
namespace {

TEST(PaletteTest, MultiplyInLinearLightGivesThePremultipliedColours) {
    struct Case {
        Rgb color;
        float factor;
        PremulRgba expected;
    };
    const Case table[] = {
        {COLOR_BORDER, 0.6f, {32, 39, 55, 153}},
        {COLOR_ACCENT, 0.55f, {67, 106, 140, 140}},
        {COLOR_ACCENT, 0.3f, {49, 79, 106, 77}},
        {COLOR_ACCENT, 0.25f, {44, 72, 97, 64}},
        {COLOR_ACCENT, 0.15f, {33, 56, 76, 38}},
        {COLOR_DANGER, 0.4f, {121, 58, 50, 102}},
        {COLOR_TEXT, 1.0f, {216, 226, 237, 255}},
        {COLOR_TEXT, 0.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : table) {
        const PremulRgba got = multiply(c.color, c.factor);
        EXPECT_EQ(got, c.expected) << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                   << int(got.a) << " for factor " << c.factor;
    }
}

// Blending the straight colour over a background gives back the
// premultiplied colour over it, within one step of rounding.
TEST(PaletteTest, StraightColourBlendsLikeThePremultipliedOne) {
    const PremulRgba colours[] = {{32, 39, 55, 153}, {192, 42, 42, 224}, {0, 0, 0, 160},
                                  {43, 51, 71, 80},  {67, 106, 140, 140}};
    const Rgb background = COLOR_WINDOW;
    for (const PremulRgba& c : colours) {
        const std::uint32_t packed = packed_color(c);
        const auto channel = [&](int shift) { return (packed >> shift) & 0xFF; };
        const double a = c.a / 255.0;
        const double expected_r = c.r + background.r * (1 - a);
        const double blended_r = channel(0) * a + background.r * (1 - a);
        EXPECT_NEAR(blended_r, expected_r, 1.0);
        const double expected_b = c.b + background.b * (1 - a);
        const double blended_b = channel(16) * a + background.b * (1 - a);
        EXPECT_NEAR(blended_b, expected_b, 1.0);
        EXPECT_EQ(channel(24), c.a);
    }
    EXPECT_EQ(packed_color(COLOR_ACCENT), 0xFFB88C5Au);
}

TEST(PaletteTest, OverAnOpaqueBackgroundAddsTheColourToWhatShowsThrough) {
    // The selection colour over a text field.
    EXPECT_EQ(over(PremulRgba{49, 79, 106, 77}, COLOR_FIELD), (Rgb{64, 96, 130}));
    EXPECT_EQ(over(PremulRgba{0, 0, 0, 160}, COLOR_WINDOW), (Rgb{5, 6, 7}));
    EXPECT_EQ(over(PremulRgba{255, 255, 255, 24}, COLOR_WINDOW), (Rgb{255, 255, 255}));
    EXPECT_EQ(over(PremulRgba{0, 0, 0, 0}, COLOR_ACCENT), COLOR_ACCENT);
}

// A channel above the alpha adds light; only the premultiplied blend can
// paint it, which the drawing helpers do for such colours.
TEST(PaletteTest, TellsColoursThatAddLight) {
    EXPECT_TRUE(adds_light(PremulRgba{255, 255, 255, 24}));
    EXPECT_TRUE(adds_light(PremulRgba{184, 92, 80, 24}));
    EXPECT_FALSE(adds_light(PremulRgba{192, 42, 42, 224}));
    // Scaling in linear light brightens the encoded channels past the alpha.
    EXPECT_TRUE(adds_light(multiply(COLOR_ACCENT, 0.3f)));
    EXPECT_TRUE(adds_light(multiply(COLOR_DANGER, 0.4f)));
    EXPECT_FALSE(adds_light(multiply(COLOR_ACCENT, 0.55f)));
    EXPECT_FALSE(adds_light(multiply(COLOR_BORDER, 0.6f)));
}

}  // namespace
}  // namespace tamrik
