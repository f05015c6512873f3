// The window icon's pixels: the icon file's 32-bit bitmap, else the PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "embedded/assets.h"
#include "wizard/window/window_icon.h"

namespace tamrik {
namespace {

// Writes the low byte first, the order ICO fields use, so 0x0120 becomes 20 01. Bits above the
// sixteenth are dropped.
void put16(std::vector<std::byte>& out, std::uint32_t v) {
    out.push_back(std::byte(v & 0xFF));
    out.push_back(std::byte((v >> 8) & 0xFF));
}
void put32(std::vector<std::byte>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An ICO with one 2 × 2 32-bit bitmap; rows are stored bottom-up, BGRA.
std::vector<std::byte> tiny_ico() {
    std::vector<std::byte> ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, 1);
    // 40 + 16 + 8 = 64 bytes. A mask row is padded to four bytes, so two rows take 8 although they
    // hold four bits.
    const std::uint32_t image_size = 40 + 2 * 2 * 4 + 2 * 4;  // header, colours, AND mask
    ico.push_back(std::byte(2));
    ico.push_back(std::byte(2));
    ico.push_back(std::byte(0));
    ico.push_back(std::byte(0));
    put16(ico, 1);
    put16(ico, 32);
    put32(ico, image_size);
    // The bitmap starts at byte 22, after the 6-byte file header and one 16-byte directory entry.
    put32(ico, 6 + 16);
    put32(ico, 40);
    put32(ico, 2);
    // The field counts colour rows and mask rows together, so the decoder has to halve 4 to get
    // the height of 2.
    put32(ico, 4);  // doubled height
    put16(ico, 1);
    put16(ico, 32);
    put32(ico, 0);  // BI_RGB
    // Five zero fields bring the 20 bytes written so far up to the 40 the header announces.
    for (int i = 0; i < 5; ++i) put32(ico, 0);
    // As 0xAARRGGBB: bottom row red, green; top row blue, half-transparent white.
    const std::uint32_t bottom_top[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    for (std::uint32_t bgra : bottom_top) put32(ico, bgra);
    for (int i = 0; i < 2; ++i) put32(ico, 0);
    return ico;
}

TEST(WindowIconTest, DecodesTheBitmapTopDownAsRgba) {
    const auto ico = tiny_ico();
    const auto image = decode_ico(ico);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    const std::vector<unsigned char> expected = {
        0, 0, 255, 255,   255, 255, 255, 128,  // top row
        255, 0, 0, 255,   0, 255, 0, 255,      // bottom row
    };
    EXPECT_EQ(image->rgba, expected);
}

TEST(WindowIconTest, RejectsDamagedFiles) {
    auto ico = tiny_ico();
    // The file has 86 bytes, and the three cut off belong to the mask. All colours are still
    // there, so the decoder must check the whole declared size.
    EXPECT_FALSE(decode_ico(std::span(ico).first(ico.size() - 3)).has_value());
    auto not_icon = ico;
    not_icon[2] = std::byte(2);  // a cursor file
    EXPECT_FALSE(decode_ico(not_icon).has_value());
    auto wrong_depth = ico;
    // Byte 14 of the bitmap header, which starts at 22, is its bit count. The directory entry
    // still says 32.
    wrong_depth[22 + 14] = std::byte(24);
    EXPECT_FALSE(decode_ico(wrong_depth).has_value());
    EXPECT_FALSE(decode_ico({}).has_value());
}

TEST(WindowIconTest, EmbeddedIconDecodesTo128Square) {
    const auto image = decode_ico(window_icon_ico());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 128);
    EXPECT_EQ(image->height, 128);
    EXPECT_EQ(image->rgba.size(), 128u * 128u * 4u);
}

TEST(WindowIconTest, FallsBackToTheProductImage) {
    const std::vector<std::byte> broken(10, std::byte{0});
    const auto image = window_icon_pixels(broken, favicon_png());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 128);
    EXPECT_EQ(image->height, 128);
    // With both sources unreadable the result is empty, so a caller must cope with having no icon.
    EXPECT_FALSE(window_icon_pixels(broken, broken).has_value());
}

}  // namespace
}  // namespace tamrik
