/*
 * Turns the bytes of an icon file into RGBA pixels, with a PNG as the second choice. The directory
 * at the start of the file gives the size and offset of the first image; a PNG signature at that
 * place sends it to the PNG decoder, and other data is read as a 32-bit bitmap. Input that fails a
 * check gives an empty result, not an error, and that empty result is what moves the caller on to
 * the PNG.
 */
#include "wizard/window/window_icon.h"

#include <cstdint>
#include <cstring>

namespace tamrik {

namespace {

// Little-endian read without a bounds check: the caller must have made sure that at + 1 lies
// inside the span. Bytes 34 12 give 0x1234.
std::uint32_t read_u16(std::span<const std::byte> bytes, std::size_t at) {
    return std::to_integer<std::uint32_t>(bytes[at]) |
           std::to_integer<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t read_u32(std::span<const std::byte> bytes, std::size_t at) {
    return read_u16(bytes, at) | read_u16(bytes, at + 2) << 16;
}

constexpr std::size_t ICON_DIR_SIZE = 6;
constexpr std::size_t ICON_ENTRY_SIZE = 16;
constexpr std::size_t BITMAP_HEADER_SIZE = 40;
constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A 32-bit BI_RGB bitmap as stored in an icon: BITMAPINFOHEADER with the
// height doubled (colour rows and the AND mask), rows bottom-up, BGRA.
std::optional<ui::RgbaImage> decode_icon_bitmap(std::span<const std::byte> dib) {
    // The fixed header fields are read right after this, so the full 40 bytes must be there first.
    if (dib.size() < BITMAP_HEADER_SIZE) return std::nullopt;
    const std::uint32_t header_size = read_u32(dib, 0);
    const auto width = static_cast<std::int32_t>(read_u32(dib, 4));
    const auto double_height = static_cast<std::int32_t>(read_u32(dib, 8));
    const std::uint32_t bit_count = read_u16(dib, 14);
    const std::uint32_t compression = read_u32(dib, 16);
    // The limit of 1024 per side keeps the pixel data at or below 4 MiB. An odd doubled height
    // cannot be split into colour rows and mask rows, so it is refused.
    if (header_size < BITMAP_HEADER_SIZE || width <= 0 || width > 1024 || double_height <= 0 ||
        double_height % 2 != 0 || double_height / 2 > 1024 || bit_count != 32 || compression != 0) {
        return std::nullopt;
    }
    const int height = double_height / 2;
    const std::size_t row_bytes = std::size_t(width) * 4;
    // Only the colour rows have to be present, since the mask is never read. A 32 x 32 image with
    // a 40-byte header needs 40 + 128 * 32 = 4136 bytes.
    if (dib.size() < header_size + row_bytes * height) return std::nullopt;

    ui::RgbaImage image{width, height, std::vector<unsigned char>(row_bytes * height)};
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up: with a height of 32, target row 0 comes from stored row 31.
        const std::size_t source = header_size + row_bytes * (height - 1 - y);
        unsigned char* target = image.rgba.data() + row_bytes * y;
        for (int x = 0; x < width; ++x) {
            const std::size_t pixel = source + std::size_t(x) * 4;
            target[x * 4 + 0] = std::to_integer<unsigned char>(dib[pixel + 2]);
            target[x * 4 + 1] = std::to_integer<unsigned char>(dib[pixel + 1]);
            target[x * 4 + 2] = std::to_integer<unsigned char>(dib[pixel + 0]);
            target[x * 4 + 3] = std::to_integer<unsigned char>(dib[pixel + 3]);
        }
    }
    return image;
}

}  // namespace

std::optional<ui::RgbaImage> decode_ico(std::span<const std::byte> ico) {
    if (ico.size() < ICON_DIR_SIZE + ICON_ENTRY_SIZE) return std::nullopt;
    if (read_u16(ico, 0) != 0 || read_u16(ico, 2) != 1 || read_u16(ico, 4) == 0) {
        return std::nullopt;
    }
    // Within a directory entry the image's byte count is at 8 and its file offset at 12; both are
    // 32-bit values.
    const std::uint32_t size = read_u32(ico, ICON_DIR_SIZE + 8);
    const std::uint32_t offset = read_u32(ico, ICON_DIR_SIZE + 12);
    // The offset is tested first so that the subtraction cannot wrap. In a 1000-byte file, offset
    // 900 with size 200 fails because only 100 bytes remain.
    if (offset > ico.size() || size > ico.size() - offset) return std::nullopt;
    const auto image = ico.subspan(offset, size);
    if (image.size() >= sizeof PNG_SIGNATURE &&
        std::memcmp(image.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0) {
        return ui::decode_png(image);
    }
    return decode_icon_bitmap(image);
}

std::optional<ui::RgbaImage> window_icon_pixels(std::span<const std::byte> ico,
                                                std::span<const std::byte> png) {
    if (auto image = decode_ico(ico)) return image;
    return ui::decode_png(png);
}

}  // namespace tamrik
