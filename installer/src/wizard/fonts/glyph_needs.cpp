/*
 * Records which characters each text size has had to draw and turns them into the range lists an
 * ImGui font atlas is built from. Noting a code point new to its size raises one flag shared by
 * all sizes, which take_grown reads and clears. Code points below 0x10000 are kept in a bitmap and
 * the rest in a sorted vector, so listing a size gives ascending order, which glyph_ranges relies
 * on.
 */
#include "wizard/fonts/glyph_needs.h"

#include <imgui_internal.h>

#include <algorithm>
#include <bit>
#include <utility>

namespace tamrik {

namespace {

constexpr char32_t BASIC_PLANE_END = 0x10000;

// Line breaks, tabs and other controls lay out text; they have no glyph.
bool is_drawn(char32_t codepoint) {
    return codepoint >= 0x20 && !(codepoint >= 0x7F && codepoint < 0xA0);
}

}  // namespace

// Keeps the text's order and its repeats, and leaves control characters in; the filtering and
// merging happen in GlyphNeeds.
std::vector<char32_t> text_codepoints(std::string_view utf8) {
    std::vector<char32_t> result;
    const char* at = utf8.data();
    const char* end = utf8.data() + utf8.size();
    while (at < end) {
        unsigned int codepoint = 0;
        const int length = ImTextCharFromUtf8(&codepoint, at, end);
        if (length <= 0 || codepoint == 0) break;  // the toolkit stops at a NUL too
        at += length;
        result.push_back(codepoint);
    }
    return result;
}

GlyphNeeds::GlyphNeeds(std::size_t sizes) : sizes_(sizes) {
    // One bit per code point: 65536 / 64 = 1024 words, or 8 KB per size, allocated up front so
    // that note and has can index without a bounds check.
    for (Size& size : sizes_) size.basic.assign(BASIC_PLANE_END / 64, 0);
}

void GlyphNeeds::note(std::size_t size_index, std::string_view utf8) {
    const char* at = utf8.data();
    const char* end = utf8.data() + utf8.size();
    while (at < end) {
        // ASCII is most of what is noted every frame: no decoding for it.
        if (static_cast<unsigned char>(*at) < 0x80) {
            if (*at == 0) break;
            note(size_index, static_cast<char32_t>(*at));
            ++at;
            continue;
        }
        unsigned int codepoint = 0;
        const int length = ImTextCharFromUtf8(&codepoint, at, end);
        if (length <= 0 || codepoint == 0) break;
        at += length;
        note(size_index, codepoint);
    }
}

void GlyphNeeds::note(std::size_t size_index, char32_t codepoint) {
    // An unknown size is ignored, and so are controls, which therefore never cause an atlas
    // rebuild.
    if (size_index >= sizes_.size() || !is_drawn(codepoint)) return;
    Size& size = sizes_[size_index];
    if (codepoint < BASIC_PLANE_END) {
        std::uint64_t& word = size.basic[codepoint / 64];
        const std::uint64_t bit = std::uint64_t{1} << (codepoint % 64);
        // Returning before grown_ is set matters: the same texts are noted every frame, and only a
        // new character may ask for a rebuild. U+0410 is 1040, so it is bit 16 of word 16.
        if ((word & bit) != 0) return;
        word |= bit;
        grown_ = true;
        return;
    }
    auto& above = size.supplementary;
    const auto at = std::lower_bound(above.begin(), above.end(), codepoint);
    if (at != above.end() && *at == codepoint) return;
    // Inserting at the lower bound keeps the vector sorted and free of repeats, as the binary
    // search in has() requires.
    above.insert(at, codepoint);
    grown_ = true;
}

bool GlyphNeeds::has(std::size_t size_index, char32_t codepoint) const {
    if (size_index >= sizes_.size()) return false;
    const Size& size = sizes_[size_index];
    if (codepoint < BASIC_PLANE_END) {
        return (size.basic[codepoint / 64] >> (codepoint % 64) & 1) != 0;
    }
    return std::binary_search(size.supplementary.begin(), size.supplementary.end(), codepoint);
}

std::vector<char32_t> GlyphNeeds::codepoints(std::size_t size_index) const {
    std::vector<char32_t> result;
    if (size_index >= sizes_.size()) return result;
    const Size& size = sizes_[size_index];
    for (std::size_t word = 0; word < size.basic.size(); ++word) {
        // bits & (bits - 1) clears the lowest set bit, so each pass yields the next higher code
        // point: 10100 in binary gives 2, then 4.
        for (std::uint64_t bits = size.basic[word]; bits != 0; bits &= bits - 1) {
            result.push_back(static_cast<char32_t>(word * 64 + std::countr_zero(bits)));
        }
    }
    // Everything here is at or above 0x10000, so appending it after the bitmap's code points keeps
    // the whole list ascending.
    result.insert(result.end(), size.supplementary.begin(), size.supplementary.end());
    return result;
}

std::vector<char32_t> GlyphNeeds::all_codepoints() const {
    std::vector<char32_t> result;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        const auto one = codepoints(i);
        result.insert(result.end(), one.begin(), one.end());
    }
    // std::unique drops only neighbouring repeats, so characters shared by several sizes must be
    // sorted together first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Reading resets the flag, so a caller takes it before collecting the code points; a character
// noted later then raises it again.
bool GlyphNeeds::take_grown() { return std::exchange(grown_, false); }

// Writes inclusive first and last pairs, ended by a 0: 20, 41, 42, 43 in hex become 20, 20, 41,
// 43, 0. The input must be ascending; repeats merge into their run. An empty input gives just the
// 0.
std::vector<ImWchar> glyph_ranges(std::span<const char32_t> sorted_codepoints) {
    std::vector<ImWchar> ranges;
    for (std::size_t i = 0; i < sorted_codepoints.size();) {
        std::size_t last = i;
        while (last + 1 < sorted_codepoints.size() &&
               sorted_codepoints[last + 1] <= sorted_codepoints[last] + 1) {
            ++last;
        }
        ranges.push_back(static_cast<ImWchar>(sorted_codepoints[i]));
        ranges.push_back(static_cast<ImWchar>(sorted_codepoints[last]));
        i = last + 1;
    }
    ranges.push_back(0);
    return ranges;
}

// Both ends of a pair belong to the range. The list must end with a 0 in the place of a first
// value, since nothing else stops the loop.
bool in_glyph_ranges(const ImWchar* ranges, char32_t codepoint) {
    for (; ranges[0] != 0; ranges += 2) {
        if (codepoint >= ranges[0] && codepoint <= ranges[1]) return true;
    }
    return false;
}

}  // namespace tamrik
