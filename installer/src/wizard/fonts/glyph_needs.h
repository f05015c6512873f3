#pragma once
// Which characters the wizard's texts need, size by size, so that the font
// atlas holds those glyphs and no others; and the ranges in the toolkit's form
// that ask its rasteriser for them. Pure bookkeeping, no fonts and no system.
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tamrik {

// The code points of a UTF-8 text as the toolkit decodes it when it draws the
// text (a byte that starts no valid sequence counts as U+FFFD).
std::vector<char32_t> text_codepoints(std::string_view utf8);

// The characters noted per font size: each size's set only grows, so once a
// text was drawn its glyphs stay in the atlas. `grown()` tells whether a note
// since the last `take_grown()` added anything.
class GlyphNeeds {
public:
    explicit GlyphNeeds(std::size_t sizes);

    // Notes every character of `utf8` for the size with this index.
    void note(std::size_t size_index, std::string_view utf8);
    void note(std::size_t size_index, char32_t codepoint);

    bool has(std::size_t size_index, char32_t codepoint) const;
    // Sorted, each once.
    std::vector<char32_t> codepoints(std::size_t size_index) const;
    // Every size's characters together, sorted, each once.
    std::vector<char32_t> all_codepoints() const;

    bool grown() const { return grown_; }
    // True when something was added since the last call.
    bool take_grown();

private:
    struct Size {
        std::vector<std::uint64_t> basic;    // a bit per code point of the basic plane
        std::vector<char32_t> supplementary; // sorted; above U+FFFF
    };
    std::vector<Size> sizes_;
    bool grown_ = false;
};

// Sorted code points as the toolkit's glyph ranges: consecutive ones joined
// into one pair, then the 0 that ends the list. No code point gives just {0}.
std::vector<ImWchar> glyph_ranges(std::span<const char32_t> sorted_codepoints);

// Whether `codepoint` lies in a 0-terminated list of inclusive pairs.
bool in_glyph_ranges(const ImWchar* ranges, char32_t codepoint);

}  // namespace tamrik
