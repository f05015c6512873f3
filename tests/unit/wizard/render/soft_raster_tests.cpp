// The software rasterizer against the rules the OpenGL renderers follow:
// which pixels a triangle covers, the scissor, the two blends, texture
// sampling and colour interpolation.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "wizard/render/soft_raster.h"

namespace tamrik::soft {
namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;  // the toolkit's packing: A B G R from the high byte
constexpr std::uint32_t BACKGROUND = pack_rgb(10, 20, 30);

constexpr std::uint32_t packed(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return (std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{g} << 8) | r;
}

struct Rect {
    float x0, y0, x1, y1;
};

// A rectangle as the toolkit emits it: two triangles sharing a diagonal.
struct Quad {
    std::array<Vertex, 4> vertices;
    std::array<std::uint16_t, 6> indices{0, 1, 2, 0, 2, 3};
};

Quad quad(Rect r, std::uint32_t color, Rect uv = {0, 0, 0, 0}) {
    return Quad{{Vertex{r.x0, r.y0, uv.x0, uv.y0, color}, Vertex{r.x1, r.y0, uv.x1, uv.y0, color},
                 Vertex{r.x1, r.y1, uv.x1, uv.y1, color}, Vertex{r.x0, r.y1, uv.x0, uv.y1, color}}};
}

Canvas blank(int width = 16, int height = 12) {
    Canvas canvas(width, height);
    clear(canvas, BACKGROUND);
    return canvas;
}

void draw_quad(Canvas& canvas, const Quad& q, ClipRect clip, const Texture* texture = nullptr,
               Blend blend = Blend::Straight) {
    draw(canvas, Triangles{q.vertices, q.indices, texture, clip, blend});
}

ClipRect whole(const Canvas& canvas) {
    return ClipRect{0, 0, static_cast<float>(canvas.width), static_cast<float>(canvas.height)};
}

// The canvas as rows of '#' (changed) and '.' (background), for readable failures.
std::vector<std::string> coverage(const Canvas& canvas) {
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.height; ++y) {
        std::string row;
        for (int x = 0; x < canvas.width; ++x) row += canvas.at(x, y) == BACKGROUND ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> expected_box(int width, int height, int x0, int y0, int x1, int y1) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(SoftRasterTest, ARectangleCoversThePixelsWhoseCentresItHolds) {
    struct Case {
        Rect rect;
        int x0, y0, x1, y1;  // the pixels expected, x1 and y1 exclusive
    };
    const Case table[] = {
        {{2, 3, 6, 5}, 2, 3, 6, 5},               // whole pixels
        {{2.5f, 3.5f, 6.5f, 5.5f}, 3, 4, 7, 6},   // edges through the centres: top and left ones count
        {{2.4f, 3.4f, 6.6f, 5.6f}, 2, 3, 7, 6},   // past the centres on every side
        {{2.6f, 3.6f, 6.4f, 5.4f}, 3, 4, 6, 5},   // short of them
        {{-4, -4, 3, 2}, 0, 0, 3, 2},             // partly outside the canvas
        {{14, 10, 40, 40}, 14, 10, 16, 12},
        {{5, 5, 5.3f, 9}, 0, 0, 0, 0},            // thinner than a pixel, between centres
    };
    for (const Case& c : table) {
        Canvas canvas = blank();
        draw_quad(canvas, quad(c.rect, WHITE), whole(canvas));
        EXPECT_EQ(coverage(canvas), expected_box(16, 12, c.x0, c.y0, c.x1, c.y1))
            << c.rect.x0 << "," << c.rect.y0 << " " << c.rect.x1 << "," << c.rect.y1;
    }
}

TEST(SoftRasterTest, TrianglesSharingAnEdgeDrawItsPixelsOnce) {
    // Half-transparent: a pixel drawn twice would be lighter than the others.
    const Rect rects[] = {{1, 1, 9, 7}, {1.5f, 1.5f, 9.5f, 7.5f}, {0.25f, 2.75f, 11.5f, 9.1f}};
    for (const Rect& r : rects) {
        for (const bool reversed : {false, true}) {
            Quad q = quad(r, packed(255, 255, 255, 128));
            if (reversed) q.indices = {0, 2, 1, 0, 3, 2};  // the other winding
            Canvas canvas = blank();
            draw_quad(canvas, q, whole(canvas));
            std::uint32_t seen = 0;
            for (const std::uint32_t pixel : canvas.pixels) {
                if (pixel == BACKGROUND) continue;
                if (seen == 0) seen = pixel;
                EXPECT_EQ(pixel, seen) << r.x0 << "," << r.y0 << (reversed ? " reversed" : "");
            }
            EXPECT_NE(seen, 0u);
        }
    }
}

TEST(SoftRasterTest, TheScissorKeepsWholePixelsAsTheOpenGlRenderersSetIt) {
    struct Case {
        ClipRect clip;
        int x0, y0, x1, y1;
    };
    const Case table[] = {
        {{3, 2, 7, 9}, 3, 2, 7, 9},
        // The corner and the extent are truncated each on its own (OpenGL counts rows from the bottom).
        {{2.7f, 1.2f, 7.5f, 9.9f}, 2, 2, 6, 10},
        {{0, 0, 40, 40}, 0, 0, 16, 12},
        {{5, 5, 5, 9}, 0, 0, 0, 0},  // empty
        {{6, 5, 2, 9}, 0, 0, 0, 0},  // inverted
    };
    for (const Case& c : table) {
        Canvas canvas = blank();
        draw_quad(canvas, quad({0, 0, 16, 12}, WHITE), c.clip);
        EXPECT_EQ(coverage(canvas), expected_box(16, 12, c.x0, c.y0, c.x1, c.y1))
            << c.clip.x0 << "," << c.clip.y0 << " " << c.clip.x1 << "," << c.clip.y1;
    }
}

TEST(SoftRasterTest, BlendsStraightAndPremultipliedColours) {
    struct Case {
        std::uint32_t color;
        Blend blend;
        std::uint32_t expected;
    };
    const std::uint32_t dst = pack_rgb(200, 100, 0);
    const Case table[] = {
        {packed(0, 0, 255, 255), Blend::Straight, pack_rgb(0, 0, 255)},
        {packed(0, 0, 255, 0), Blend::Straight, dst},
        {packed(0, 0, 255, 51), Blend::Straight, pack_rgb(160, 80, 51)},
        {packed(100, 50, 0, 128), Blend::Straight, pack_rgb(150, 75, 0)},
        // Premultiplied: the colour is added as it is, the destination kept by 1 − alpha.
        {packed(50, 25, 0, 128), Blend::Premultiplied, pack_rgb(150, 75, 0)},
        {packed(80, 80, 80, 0), Blend::Premultiplied, pack_rgb(255, 180, 80)},  // adds light, clamped
        {packed(0, 0, 0, 255), Blend::Premultiplied, pack_rgb(0, 0, 0)},
    };
    for (const Case& c : table) {
        Canvas canvas(4, 4);
        clear(canvas, dst);
        draw_quad(canvas, quad({0, 0, 4, 4}, c.color), whole(canvas), nullptr, c.blend);
        EXPECT_EQ(canvas.at(2, 2), c.expected) << std::hex << c.color << (c.blend == Blend::Straight ? " straight" : " premultiplied");
    }
}

TEST(SoftRasterTest, SamplesTheTextureLinearlyAndTintsItWithTheVertexColour) {
    // Two texels: opaque white, then transparent white (as the font atlas holds glyphs).
    const std::uint8_t texels[] = {255, 255, 255, 255, 255, 255, 255, 0};
    const Texture texture{2, 1, texels};
    struct Case {
        Rect uv;
        std::uint32_t color;
        std::uint32_t expected;
    };
    const Case table[] = {
        {{0.25f, 0.5f, 0.25f, 0.5f}, WHITE, pack_rgb(255, 255, 255)},               // first texel's centre
        {{0.75f, 0.5f, 0.75f, 0.5f}, WHITE, BACKGROUND},                            // second: transparent
        {{0.5f, 0.5f, 0.5f, 0.5f}, WHITE, pack_rgb(133, 138, 143)},                 // between: half
        {{0.25f, 0.5f, 0.25f, 0.5f}, packed(255, 0, 0, 255), pack_rgb(255, 0, 0)},  // tinted
        {{0.0f, 0.5f, 0.0f, 0.5f}, WHITE, pack_rgb(255, 255, 255)},                 // clamped at the edge
    };
    for (const Case& c : table) {
        Canvas canvas = blank(4, 4);
        draw_quad(canvas, quad({0, 0, 4, 4}, c.color, c.uv), whole(canvas), &texture);
        EXPECT_EQ(canvas.at(1, 1), c.expected) << c.uv.x0;
    }
}

TEST(SoftRasterTest, InterpolatesVertexColoursAtPixelCentres) {
    // Black on the left edge, white on the right, over 8 pixels: centres at 1/16, 3/16, ...
    Quad q = quad({0, 0, 8, 2}, packed(0, 0, 0, 255));
    q.vertices[1].color = WHITE;
    q.vertices[2].color = WHITE;
    Canvas canvas = blank(8, 2);
    draw_quad(canvas, q, whole(canvas));
    for (int x = 0; x < 8; ++x) {
        const int expected = static_cast<int>(255.0 * (x + 0.5) / 8 + 0.5);
        for (int y = 0; y < 2; ++y) {
            EXPECT_NEAR(red(canvas.at(x, y)), expected, 1) << x << "," << y;
            EXPECT_EQ(red(canvas.at(x, y)), blue(canvas.at(x, y)));
        }
    }
}

TEST(SoftRasterTest, SkipsWhatCannotBeDrawn) {
    const Quad q = quad({1, 1, 5, 5}, WHITE);
    struct Case {
        const char* what;
        std::vector<std::uint16_t> indices;
    };
    const Case table[] = {
        {"an index past the vertices", {0, 1, 9}},
        {"a triangle without area", {0, 0, 1}},
        {"a leftover index", {0}},
    };
    for (const Case& c : table) {
        Canvas canvas = blank();
        draw(canvas, Triangles{q.vertices, c.indices, nullptr, whole(canvas), Blend::Straight});
        EXPECT_EQ(coverage(canvas), expected_box(16, 12, 0, 0, 0, 0)) << c.what;
    }
}

}  // namespace
}  // namespace tamrik::soft
