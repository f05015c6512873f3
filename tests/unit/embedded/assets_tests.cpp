// The pictures built into the program: their formats, sizes and where they live.
#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "embedded/assets.h"
#include "little_endian.h"

namespace tamrik {
namespace {

using test::le16;
using test::le32;

// PNG stores numbers with the high byte first, so each step shifts the earlier bytes up: 00 00 00
// 80 gives 128.
std::uint32_t be32(std::span<const std::byte> data, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::to_integer<std::uint32_t>(data[offset + i]);
    return value;
}

unsigned byte_at(std::span<const std::byte> data, std::size_t offset) {
    return std::to_integer<unsigned>(data[offset]);
}

TEST(Assets, EmbeddedDataLiesInReadOnlyMemory) {
    const std::vector<std::pair<const char*, const void*>> cases = {
        {"window icon", window_icon_ico().data()},
        {"favicon", favicon_png().data()},
        {"license", license_text().data()},
    };
    for (const auto& [name, address] : cases) {
        MEMORY_BASIC_INFORMATION info{};
        // VirtualQuery returns 0 on failure and info then tells nothing, hence the ASSERT before
        // its fields are read.
        ASSERT_NE(VirtualQuery(address, &info, sizeof info), 0u) << name;
        EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY)) << name;
        // MEM_IMAGE means the page is mapped from an executable image; a copy on the heap would be
        // reported as MEM_PRIVATE and fail here.
        EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_IMAGE)) << name;
    }
}

TEST(Assets, LicenseTextIsFollowedByANul) {
    const std::string_view text = license_text();
    ASSERT_FALSE(text.empty());
    // Reads one position past the view, through data() because indexing the view at size() is out
    // of range. Code that hands the pointer on as a C string relies on this byte.
    EXPECT_EQ(text.data()[text.size()], '\0');
}

TEST(Assets, WindowIconIsAnIcoWithOne128PixelBitmapImage) {
    const std::span<const std::byte> ico = window_icon_ico();
    // The size adds up from the parts: 6 bytes of file header and 16 for the one directory entry
    // make the offset 22; 40 for the bitmap header, 65536 for the pixels and 2048 for the mask
    // make the image size 67624; together 67646. The ASSERT also keeps the reads below within the
    // data.
    ASSERT_EQ(ico.size(), 67646u);
    EXPECT_EQ(le16(ico, 0), 0);
    EXPECT_EQ(le16(ico, 2), 1) << "icon, not cursor";
    EXPECT_EQ(le16(ico, 4), 1) << "image count";
    EXPECT_EQ(byte_at(ico, 6), 128u) << "width";
    EXPECT_EQ(byte_at(ico, 7), 128u) << "height";
    EXPECT_EQ(byte_at(ico, 8), 0u) << "palette colours";
    EXPECT_EQ(le16(ico, 10), 1) << "planes";
    EXPECT_EQ(le16(ico, 12), 32) << "bits per pixel";
    EXPECT_EQ(le32(ico, 14), 67624u) << "image size";
    EXPECT_EQ(le32(ico, 18), 22u) << "image offset";

    const std::span<const std::byte> image = ico.subspan(22);
    EXPECT_EQ(le32(image, 0), 40u) << "BITMAPINFOHEADER, not PNG";
    EXPECT_EQ(le32(image, 4), 128u);
    // A bitmap inside an icon declares twice its height, 128 rows of colour plus 128 rows of mask.
    EXPECT_EQ(le32(image, 8), 256u) << "colour and mask heights";
    EXPECT_EQ(le16(image, 12), 1);
    EXPECT_EQ(le16(image, 14), 32);
    EXPECT_EQ(le32(image, 16), 0u) << "uncompressed";
}

// Readers that ignore the alpha channel draw through the AND mask, so the two
// must agree: masked exactly where the pixel is fully transparent.
TEST(Assets, WindowIconMaskMatchesItsAlphaAndTheEmblemIsVisible) {
    const std::span<const std::byte> image = window_icon_ico().subspan(22);
    const std::span<const std::byte> pixels = image.subspan(40, 128 * 128 * 4);
    // The mask has one bit per pixel, so a row takes 16 bytes, already a multiple of four and
    // therefore without padding.
    const std::span<const std::byte> mask = image.subspan(40 + 128 * 128 * 4, 128 * 16);
    int transparent = 0;
    int opaque = 0;
    int mismatches = 0;
    for (std::size_t y = 0; y < 128; ++y) {
        for (std::size_t x = 0; x < 128; ++x) {
            // Each pixel takes four bytes and alpha is the last of them, hence the + 3.
            const unsigned alpha = byte_at(pixels, (y * 128 + x) * 4 + 3);
            // The leftmost pixel is the highest bit. For x = 10, y = 1 this is byte 17 of the mask
            // and bit 0x20.
            const bool masked = (byte_at(mask, y * 16 + x / 8) & (0x80u >> (x % 8))) != 0;
            if (masked != (alpha == 0)) ++mismatches;
            transparent += alpha == 0;
            opaque += alpha == 255;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Rows are stored bottom-up: the first pixel is the lower-left corner.
    EXPECT_EQ(byte_at(pixels, 3), 0u) << "corners stay transparent";
    EXPECT_EQ(byte_at(pixels, (64 * 128 + 64) * 4 + 3), 255u) << "the centre is drawn";
    EXPECT_GT(transparent, 0);
    // More than 5461 of the 16384 pixels must be fully opaque, so an almost empty picture fails
    // even if its mask agrees.
    EXPECT_GT(opaque, 128 * 128 / 3);
}

TEST(Assets, FaviconIsA128PixelRgbaPngWithoutInterlacing) {
    const std::span<const std::byte> png = favicon_png();
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(png.size(), 8u);
    ASSERT_EQ(std::memcmp(png.data(), signature, 8), 0);

    std::vector<std::string> chunks;
    std::vector<unsigned char> compressed;
    std::span<const std::byte> header;
    std::size_t at = 8;
    // Twelve bytes are the smallest chunk: length, type and checksum of four bytes each, around
    // data that may be empty.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(png, at);
        // Must come before the subspan below, which is undefined for a range beyond the end.
        ASSERT_LE(at + 12 + length, png.size()) << "chunk beyond the end";
        // Type and data are taken together because the checksum covers both but not the length
        // field; subspan(4) later drops the type again.
        const std::span<const std::byte> typed = png.subspan(at + 4, 4 + length);
        const std::string type(reinterpret_cast<const char*>(typed.data()), 4);
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        EXPECT_EQ(crc, be32(png, at + 8 + length)) << type << " checksum";
        chunks.push_back(type);
        if (type == "IHDR") header = typed.subspan(4);
        // The image data may be spread over several IDAT chunks that form one zlib stream, so the
        // pieces are joined in file order before inflating.
        if (type == "IDAT") {
            for (std::byte b : typed.subspan(4)) compressed.push_back(std::to_integer<unsigned char>(b));
        }
        // The header chunk at 8 with 13 data bytes moves the position to 8 + 12 + 13 = 33.
        at += 12 + length;
        if (type == "IEND") break;
    }
    EXPECT_EQ(at, png.size()) << "nothing after IEND";
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front(), "IHDR");
    EXPECT_EQ(chunks.back(), "IEND");

    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(be32(header, 0), 128u) << "width";
    EXPECT_EQ(be32(header, 4), 128u) << "height";
    EXPECT_EQ(byte_at(header, 8), 8u) << "bit depth";
    EXPECT_EQ(byte_at(header, 9), 6u) << "RGBA";
    EXPECT_EQ(byte_at(header, 10), 0u) << "compression";
    EXPECT_EQ(byte_at(header, 11), 0u) << "filter method";
    EXPECT_EQ(byte_at(header, 12), 0u) << "not interlaced";

    // The image data inflates to exactly one filter byte and 128 RGBA pixels per row.
    const std::size_t row_bytes = 1 + 128 * 4;
    // The one spare byte lets data that is a single byte too long still inflate, so it is caught
    // as a wrong size, 65665 instead of 65664.
    std::vector<unsigned char> raw(128 * row_bytes + 1);
    uLongf raw_size = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &raw_size, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
    ASSERT_EQ(raw_size, 128 * row_bytes);
    // Each row starts with its filter type, and PNG defines the types 0 to 4.
    for (std::size_t row = 0; row < 128; ++row) EXPECT_LE(raw[row * row_bytes], 4) << "filter of row " << row;
}

}  // namespace
}  // namespace tamrik
