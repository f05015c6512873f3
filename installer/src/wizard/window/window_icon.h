#pragma once
// The window icon's pixels: the first image of an ICO file (32-bit bitmap or
// PNG inside), else the product PNG. Pure decoding, no window calls.
#include <cstddef>
#include <optional>
#include <span>

#include "wizard/render/images.h"

namespace tamrik {

// The first image of an ICO file as RGBA; none when the file is not an ICO
// holding a 32-bit bitmap or a PNG.
std::optional<ui::RgbaImage> decode_ico(std::span<const std::byte> ico);

// The icon file's image, else the PNG's, else none.
std::optional<ui::RgbaImage> window_icon_pixels(std::span<const std::byte> ico,
                                                std::span<const std::byte> png);

}  // namespace tamrik
