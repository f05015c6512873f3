#pragma once
// Decoded pictures for the window host: the window icon's pixels and the
// release of image textures before the GL context goes.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tamrik::ui {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // rows top to bottom, 4 bytes a pixel
};

// A PNG decoded to RGBA; none when the bytes are not a readable PNG.
std::optional<RgbaImage> decode_png(std::span<const std::byte> bytes);

// Deletes the textures of registered images (they are made again on next use).
void release_images();

}  // namespace tamrik::ui
