#pragma once
// The wizard's colours: the palette, colours scaled in linear light, and their
// conversion to the toolkit's straight-alpha colours. Pure, no toolkit calls.
#include <cstdint>

// <windows.h> defines COLOR_WINDOW as a system colour index; the wizard's
// palette name wins in every file that draws.
#ifdef COLOR_WINDOW
#undef COLOR_WINDOW
#endif

namespace tamrik {

// An opaque sRGB colour.
struct Rgb {
    std::uint8_t r, g, b;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// An sRGB colour with premultiplied alpha: what it adds over the colour under it.
struct PremulRgba {
    std::uint8_t r, g, b, a;
    friend constexpr bool operator==(PremulRgba, PremulRgba) = default;
};

inline constexpr Rgb COLOR_TEXT{216, 226, 237};
inline constexpr Rgb COLOR_BODY{168, 190, 204};
inline constexpr Rgb COLOR_MUTED{102, 120, 136};
inline constexpr Rgb COLOR_ACCENT{90, 140, 184};
inline constexpr Rgb COLOR_ACCENT_LIGHT{122, 173, 210};
inline constexpr Rgb COLOR_ACCENT_DARK{58, 105, 144};
inline constexpr Rgb COLOR_BORDER{43, 51, 71};
inline constexpr Rgb COLOR_SURFACE{25, 29, 37};
inline constexpr Rgb COLOR_FIELD{21, 25, 34};
inline constexpr Rgb COLOR_WINDOW{14, 15, 18};
inline constexpr Rgb COLOR_SIDEBAR{11, 13, 18};
inline constexpr Rgb COLOR_DANGER{184, 92, 80};
// Error texts on the dark window: COLOR_DANGER's hue, light enough to read.
inline constexpr Rgb COLOR_ERROR_TEXT{255, 197, 197};

// C × f: every channel, alpha included, multiplied by f in linear light
// (sRGB decoded, multiplied, encoded back); alpha = round(255 f). f is
// clamped to 0..1.
PremulRgba multiply(Rgb color, float factor);

// True when a channel exceeds the alpha: such a colour adds light to what is
// under it (premultiplied bytes as written), which no straight-alpha colour does.
constexpr bool adds_light(PremulRgba c) { return c.r > c.a || c.g > c.a || c.b > c.a; }

// The opaque colour a premultiplied one gives over an opaque background.
Rgb over(PremulRgba top, Rgb bottom);

// The toolkit's colour (packed RGBA, straight alpha, as IM_COL32 builds it).
// Blending the straight colour with alpha a gives the premultiplied colour
// over the background, within rounding (not for colours that add light).
std::uint32_t packed_color(Rgb color);
std::uint32_t packed_color(PremulRgba color);

}  // namespace tamrik
