/*
 * Opens one face of a font file through stb_truetype and answers questions about its glyphs and
 * line metrics. Opening goes from the face count to the face's offset, then to the bounds of its
 * tables, and only then to the rasteriser's own initialisation. The resulting object holds
 * pointers into the caller's bytes, not a copy of them.
 */
#include "wizard/fonts/font_face.h"

#include <cstdint>

// The toolkit's own copy of the rasteriser, with its functions private to
// this file (the toolkit keeps its copy private too).
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

namespace tamrik {

namespace {

// Does no bounds check: the caller makes sure that at + length lies within bytes. The first byte
// is the most significant, so 01 02 reads as 258; length may be at most 4.
std::uint32_t big_endian(std::span<const unsigned char> bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

bool is_collection(std::span<const unsigned char> file) {
    return file.size() >= 12 && file[0] == 't' && file[1] == 't' && file[2] == 'c' && file[3] == 'f';
}

// The rasteriser trusts the offsets it reads: the face's table directory and
// every table it names must lie inside the file.
bool tables_inside(std::span<const unsigned char> file, std::size_t start) {
    // Testing start first keeps the unsigned subtraction from wrapping. The 12 bytes are the
    // directory's header, which holds the table count read next.
    if (start > file.size() || file.size() - start < 12) return false;
    const std::size_t tables = big_endian(file, start + 4, 2);
    // Each table record takes 16 bytes after the header, so this bounds all the reads in the loop
    // below.
    if ((file.size() - start - 12) / 16 < tables) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = start + 12 + i * 16;
        const std::uint64_t offset = big_endian(file, record + 8, 4);
        const std::uint64_t length = big_endian(file, record + 12, 4);
        // Both values are 32-bit in the file; adding them as 64-bit keeps a large offset plus
        // length from wrapping to a small sum.
        if (offset + length > file.size()) return false;
    }
    return true;
}

}  // namespace

struct FontFace::Info {
    stbtt_fontinfo font{};
};

FontFace::FontFace(std::unique_ptr<Info> info) : info_(std::move(info)) {}
// The moves and the destructor are defaulted here, where Info is complete, because unique_ptr
// needs the full type to delete it.
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;
FontFace::~FontFace() = default;

int FontFace::count_in(std::span<const unsigned char> file) {
    if (file.size() < 12) return 0;
    if (is_collection(file)) {
        const std::size_t faces = big_endian(file, 8, 4);
        // A collection lists a four-byte offset per face after its 12-byte header; a count that
        // the file has no room for gives 0, so open refuses every index.
        return (file.size() - 12) / 4 >= faces ? static_cast<int>(faces) : 0;
    }
    return stbtt_GetNumberOfFonts(file.data()) > 0 ? 1 : 0;
}

std::optional<FontFace> FontFace::open(std::span<const unsigned char> file, int index) {
    if (index < 0 || index >= count_in(file)) return std::nullopt;
    const int start = stbtt_GetFontOffsetForIndex(file.data(), index);
    // The offset is an int and can come back negative, so its sign is tested before the cast to
    // size_t.
    if (start < 0 || !tables_inside(file, static_cast<std::size_t>(start))) return std::nullopt;
    auto info = std::make_unique<Info>();
    if (stbtt_InitFont(&info->font, file.data(), start) == 0) return std::nullopt;
    if (info->font.glyf == 0) return std::nullopt;  // PostScript outlines only
    return FontFace(std::move(info));
}

float FontFace::line_height_in_ems() const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    // The descent is normally negative, so subtracting it adds to the height: 1069 and -293 at
    // 1000 units per em give 1.362. The fallback of 1 lets a caller divide by the result.
    const float height = static_cast<float>(ascent - descent) * stbtt_ScaleForMappingEmToPixels(&info_->font, 1.0f);
    return height > 0.0f ? height : 1.0f;
}

bool FontFace::has_glyph(char32_t codepoint) const {
    // Glyph index 0 is the font's missing-glyph entry, so it means the character is not covered.
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)) != 0;
}

}  // namespace tamrik
