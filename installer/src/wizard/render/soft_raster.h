#pragma once
// A small triangle rasterizer for the toolkit's draw lists, so a frame can be
// drawn without OpenGL: textured triangles with vertex colours, straight or
// premultiplied alpha blending and a clip rectangle. It follows the OpenGL
// renderers' rules (pixel centres, the top-left fill rule, bilinear texture
// sampling, the scissor's truncation to whole pixels) so both draw the same
// frame alike. Pure: no toolkit, no system.
#include <cstdint>
#include <span>
#include <vector>

namespace tamrik::soft {

// The toolkit's vertex layout: position, texture coordinate, colour packed
// with red in the low byte and alpha in the high one.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    std::uint32_t color = 0;
};

// RGBA bytes, rows top to bottom; sampled with clamping at the edges.
struct Texture {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr;
};

// Pixels as a top-down 32-bit DIB holds them: 0x00RRGGBB (blue in the low byte).
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

enum class Blend {
    Straight,       // colour × alpha + destination × (1 − alpha)
    Premultiplied,  // colour + destination × (1 − alpha)
};

// In the canvas's pixels; the scissor covers whole pixels from the truncated
// corner as wide as the truncated extent, as the OpenGL renderers set it.
struct ClipRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Triangles {
    std::span<const Vertex> vertices;
    std::span<const std::uint16_t> indices;  // three per triangle, into `vertices`
    const Texture* texture = nullptr;        // none: white
    ClipRect clip;
    Blend blend = Blend::Straight;
};

constexpr std::uint32_t pack_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}
constexpr std::uint8_t red(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 16); }
constexpr std::uint8_t green(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 8); }
constexpr std::uint8_t blue(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel); }

void clear(Canvas& canvas, std::uint32_t rgb);
void draw(Canvas& canvas, const Triangles& triangles);

}  // namespace tamrik::soft
