#include "wizard/render/soft_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tamrik::soft {

namespace {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

Rgba unpack(std::uint32_t color) {
    constexpr float scale = 1.0f / 255.0f;
    return Rgba{static_cast<float>(color & 0xFF) * scale, static_cast<float>((color >> 8) & 0xFF) * scale,
                static_cast<float>((color >> 16) & 0xFF) * scale, static_cast<float>(color >> 24) * scale};
}

Rgba texel(const Texture& texture, int x, int y) {
    x = std::clamp(x, 0, texture.width - 1);
    y = std::clamp(y, 0, texture.height - 1);
    const std::uint8_t* p = texture.rgba + (static_cast<std::size_t>(y) * texture.width + x) * 4;
    constexpr float scale = 1.0f / 255.0f;
    return Rgba{p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale};
}

// Linear filtering as OpenGL does it: texel centres at half coordinates.
Rgba sample(const Texture* texture, float u, float v) {
    if (texture == nullptr || texture->rgba == nullptr || texture->width <= 0 || texture->height <= 0) {
        return Rgba{};
    }
    const float tx = u * static_cast<float>(texture->width) - 0.5f;
    const float ty = v * static_cast<float>(texture->height) - 0.5f;
    const float fx = std::floor(tx);
    const float fy = std::floor(ty);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float wx = tx - fx;
    const float wy = ty - fy;
    const Rgba a = texel(*texture, x0, y0);
    const Rgba b = texel(*texture, x0 + 1, y0);
    const Rgba c = texel(*texture, x0, y0 + 1);
    const Rgba d = texel(*texture, x0 + 1, y0 + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - wx) + pb * wx) * (1 - wy) + (pc * (1 - wx) + pd * wx) * wy;
    };
    return Rgba{mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
                mix(a.a, b.a, c.a, d.a)};
}

std::uint8_t to_byte(float value) {
    // Round to nearest; the clamp keeps light-adding colours at white.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A source colour ready to blend: its contribution and the destination's share.
struct Source {
    float r = 0, g = 0, b = 0;  // already weighted by alpha for the straight blend
    float keep = 0;             // 1 − alpha
};

Source source_of(const Rgba& src, Blend blend) {
    const float weight = blend == Blend::Straight ? src.a : 1.0f;
    return Source{src.r * weight, src.g * weight, src.b * weight, 1.0f - src.a};
}

void blend_into(std::uint32_t& pixel, const Source& src) {
    constexpr float scale = 1.0f / 255.0f;
    pixel = pack_rgb(to_byte(src.r + red(pixel) * scale * src.keep), to_byte(src.g + green(pixel) * scale * src.keep),
                     to_byte(src.b + blue(pixel) * scale * src.keep));
}

// Twice the signed area of (a, b, p).
float edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// The top-left rule for a triangle wound so that inside edge values are
// positive (y down): a pixel centre exactly on an edge belongs to the
// triangle when the edge is a top edge or a left edge, so two triangles that
// share an edge never both draw its pixels.
bool owns_edge(float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    return (dy == 0 && dx < 0) || dy > 0;
}

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};

void fill_triangle(Canvas& canvas, const PixelBox& clip, std::array<Vertex, 3> v, const Texture* texture,
                   Blend blend) {
    float area = edge(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    const float min_x = std::min({v[0].x, v[1].x, v[2].x});
    const float max_x = std::max({v[0].x, v[1].x, v[2].x});
    const float min_y = std::min({v[0].y, v[1].y, v[2].y});
    const float max_y = std::max({v[0].y, v[1].y, v[2].y});
    // Pixels whose centre (x + 0.5) can fall inside.
    const int x0 = std::max(clip.x0, static_cast<int>(std::floor(min_x - 0.5f)));
    const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(max_x + 0.5f)));
    const int y0 = std::max(clip.y0, static_cast<int>(std::floor(min_y - 0.5f)));
    const int y1 = std::min(clip.y1, static_cast<int>(std::ceil(max_y + 0.5f)));
    if (x0 >= x1 || y0 >= y1) return;

    const bool own12 = owns_edge(v[1].x, v[1].y, v[2].x, v[2].y);
    const bool own20 = owns_edge(v[2].x, v[2].y, v[0].x, v[0].y);
    const bool own01 = owns_edge(v[0].x, v[0].y, v[1].x, v[1].y);
    const Rgba c0 = unpack(v[0].color);
    const Rgba c1 = unpack(v[1].color);
    const Rgba c2 = unpack(v[2].color);
    const bool flat = v[0].color == v[1].color && v[1].color == v[2].color;
    // Solid shapes: one colour and one texel (the atlas's white pixel) for
    // the whole triangle, worked out once.
    const bool one_texel = v[0].u == v[1].u && v[1].u == v[2].u && v[0].v == v[1].v && v[1].v == v[2].v;
    std::optional<Source> constant;
    if (flat && one_texel) {
        const Rgba tex = sample(texture, v[0].u, v[0].v);
        const Rgba color{c0.r * tex.r, c0.g * tex.g, c0.b * tex.b, c0.a * tex.a};
        if (color.a <= 0 && blend == Blend::Straight) return;
        constant = source_of(color, blend);
    }
    const bool opaque = constant && constant->keep <= 0;
    const std::uint32_t opaque_pixel =
        opaque ? pack_rgb(to_byte(constant->r), to_byte(constant->g), to_byte(constant->b)) : 0;
    const float inv_area = 1.0f / area;

    // Each edge bounds a row's pixels on one side; the pixels a pixel beyond
    // those bounds are skipped unseen, the rest take the exact test below.
    auto row_span = [&](float py, int& from, int& to) {
        float low = static_cast<float>(x0);
        float high = static_cast<float>(x1);
        const std::array<std::array<const Vertex*, 2>, 3> edges{{{&v[1], &v[2]}, {&v[2], &v[0]}, {&v[0], &v[1]}}};
        for (const auto& [a, b] : edges) {
            const float dy = b->y - a->y;
            if (dy == 0) continue;
            const float cross = a->x + (b->x - a->x) * (py - a->y) / dy;  // where the edge meets the row
            if (dy > 0) {
                high = std::min(high, cross + 1.0f);
            } else {
                low = std::max(low, cross - 1.0f);
            }
        }
        from = std::max(x0, static_cast<int>(std::floor(low)));
        to = std::min(x1, static_cast<int>(std::ceil(high)));
    };

    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        std::uint32_t* row = canvas.pixels.data() + static_cast<std::size_t>(y) * canvas.width;
        int from = x0;
        int to = x1;
        row_span(py, from, to);
        for (int x = from; x < to; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float w0 = edge(v[1].x, v[1].y, v[2].x, v[2].y, px, py);
            const float w1 = edge(v[2].x, v[2].y, v[0].x, v[0].y, px, py);
            const float w2 = edge(v[0].x, v[0].y, v[1].x, v[1].y, px, py);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !own12) || (w1 == 0 && !own20) || (w2 == 0 && !own01)) continue;
            if (opaque) {
                row[x] = opaque_pixel;
                continue;
            }
            if (constant) {
                blend_into(row[x], *constant);
                continue;
            }
            const float b0 = w0 * inv_area;
            const float b1 = w1 * inv_area;
            const float b2 = w2 * inv_area;
            Rgba color = flat ? c0
                              : Rgba{c0.r * b0 + c1.r * b1 + c2.r * b2, c0.g * b0 + c1.g * b1 + c2.g * b2,
                                     c0.b * b0 + c1.b * b1 + c2.b * b2, c0.a * b0 + c1.a * b1 + c2.a * b2};
            const Rgba tex = sample(texture, v[0].u * b0 + v[1].u * b1 + v[2].u * b2,
                                    v[0].v * b0 + v[1].v * b1 + v[2].v * b2);
            color = Rgba{color.r * tex.r, color.g * tex.g, color.b * tex.b, color.a * tex.a};
            if (color.a <= 0 && blend == Blend::Straight) continue;
            blend_into(row[x], source_of(color, blend));
        }
    }
}

}  // namespace

void clear(Canvas& canvas, std::uint32_t rgb) { std::fill(canvas.pixels.begin(), canvas.pixels.end(), rgb & 0xFFFFFF); }

void draw(Canvas& canvas, const Triangles& triangles) {
    const ClipRect& c = triangles.clip;
    if (!(c.x1 > c.x0) || !(c.y1 > c.y0)) return;
    // The scissor as the renderers set it, in OpenGL's rows from the bottom:
    // the corner and the extent truncated.
    const int left = static_cast<int>(c.x0);
    const int bottom_row = static_cast<int>(static_cast<float>(canvas.height) - c.y1);
    const int top = canvas.height - bottom_row - static_cast<int>(c.y1 - c.y0);
    const PixelBox clip{std::max(0, left), std::max(0, top),
                        std::min(canvas.width, left + static_cast<int>(c.x1 - c.x0)),
                        std::min(canvas.height, canvas.height - bottom_row)};
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    const auto& vertices = triangles.vertices;
    const auto& indices = triangles.indices;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) {
            continue;
        }
        fill_triangle(canvas, clip, {vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]},
                      triangles.texture, triangles.blend);
    }
}

}  // namespace tamrik::soft
