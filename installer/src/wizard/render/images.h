#pragma once
// Decoded pictures for the window host: the window icon's pixels, the
// renderer the images are drawn by, and the release of image textures before
// the GL context goes.
#include <cstddef>
#include <memory>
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

// The images registered in one window (ui::register_image_bytes) and their
// textures. The window host keeps one registry for the window's life and
// makes it the current one; the image functions of ui.h work on it.
class ImageRegistry {
public:
    ImageRegistry();
    ~ImageRegistry();
    ImageRegistry(const ImageRegistry&) = delete;
    ImageRegistry& operator=(const ImageRegistry&) = delete;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};
// Makes `images` the current registry; nullptr when the window goes.
void use_image_registry(ImageRegistry* images);

// Which renderer the images are drawn by: none yet (a layout that only
// measures paints the placeholder), the software renderer, or OpenGL.
enum class ImageTextures { None, Software, OpenGL };
void use_image_textures(ImageTextures textures);

// Deletes the OpenGL textures of registered images (they are made again on next use).
void release_images();

}  // namespace tamrik::ui
