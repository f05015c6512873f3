/*
 * Colour arithmetic on 8-bit sRGB channels. multiply() decodes to linear light, scales and encodes
 * again, giving a premultiplied colour; over() flattens such a colour onto an opaque one, and
 * packed_color() divides the alpha back out for the toolkit.
 */
#include "wizard/widgets/palette.h"

#include <algorithm>
#include <cmath>

namespace tamrik {

namespace {

float srgb_to_linear(std::uint8_t value) {
    const float c = static_cast<float>(value) / 255.0f;
    // The sRGB curve is straight near black: bytes up to 10 take the division, 11 and above the
    // power.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t linear_to_srgb(float linear) {
    const float c = linear <= 0.0031308f ? linear * 12.92f
                                         : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Same layout as IM_COL32 with the default (non-BGRA) configuration.
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}

std::uint8_t unpremultiply(std::uint8_t channel, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    // Adding half the alpha rounds to nearest. At alpha 77, channel 49 gives 162, while 106 gives
    // 351 and is capped at 255.
    const int straight = (channel * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(std::min(straight, 255));
}

}  // namespace

PremulRgba multiply(Rgb color, float factor) {
    const float f = std::clamp(factor, 0.0f, 1.0f);
    // Alpha skips the sRGB curve: at factor 0.3 a channel of 90 becomes 49, not 27, while alpha
    // becomes 77.
    return PremulRgba{linear_to_srgb(srgb_to_linear(color.r) * f),
                      linear_to_srgb(srgb_to_linear(color.g) * f),
                      linear_to_srgb(srgb_to_linear(color.b) * f),
                      static_cast<std::uint8_t>(std::lround(255.0f * f))};
}

Rgb over(PremulRgba top, Rgb bottom) {
    const auto blend = [&](std::uint8_t t, std::uint8_t b) {
        // With top 49 at alpha 77 over 21, this is 49 + 15 = 64. The cap matters for colours whose
        // channels exceed their alpha.
        const int value = t + (b * (255 - top.a) + 127) / 255;
        return static_cast<std::uint8_t>(std::min(value, 255));
    };
    return Rgb{blend(top.r, bottom.r), blend(top.g, bottom.g), blend(top.b, bottom.b)};
}

std::uint32_t packed_color(Rgb color) { return pack(color.r, color.g, color.b, 255); }

std::uint32_t packed_color(PremulRgba color) {
    return pack(unpremultiply(color.r, color.a), unpremultiply(color.g, color.a),
                unpremultiply(color.b, color.a), color.a);
}

}  // namespace tamrik
