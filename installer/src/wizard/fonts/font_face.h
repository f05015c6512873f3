#pragma once
// One face of a TrueType font file or collection, read as the toolkit's
// rasteriser reads it: whether it can draw a character. No system calls; the
// bytes belong to the caller and must outlive the face.
#include <memory>
#include <optional>
#include <span>

namespace tamrik {

class FontFace {
public:
    // Faces in the file: 1 for a plain font file, the count of a collection,
    // 0 when the bytes are no font file.
    static int count_in(std::span<const unsigned char> file);
    // Face `index` (0 for a plain file). None when the file is damaged (its
    // table directory reaches past its end) or the face has no TrueType
    // outlines, which is all the rasteriser draws reliably.
    static std::optional<FontFace> open(std::span<const unsigned char> file, int index = 0);

    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;
    ~FontFace();

    bool has_glyph(char32_t codepoint) const;
    // The height from the lowest descender to the highest ascender, in ems:
    // the toolkit sizes a font by that height, so two faces drawn on one line
    // look alike in size when each is scaled by its own.
    float line_height_in_ems() const;

private:
    struct Info;
    explicit FontFace(std::unique_ptr<Info> info);
    std::unique_ptr<Info> info_;
};

}  // namespace tamrik
