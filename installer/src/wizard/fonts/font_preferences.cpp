#include "wizard/fonts/font_preferences.h"

namespace tamrik {

namespace {

using Names = std::span<const std::string_view>;

// The user-interface font of each script first, then older ones that earlier
// Windows versions and trimmed installations still have.
constexpr std::string_view GENERAL[] = {"segoeui.ttf", "arial.ttf", "tahoma.ttf", "seguisym.ttf"};
constexpr std::string_view ARABIC[] = {"segoeui.ttf", "tahoma.ttf", "arial.ttf"};
constexpr std::string_view HEBREW[] = {"segoeui.ttf", "arial.ttf", "tahoma.ttf"};
constexpr std::string_view INDIC[] = {"Nirmala.ttf", "Nirmala.ttc", "mangal.ttf"};
constexpr std::string_view THAI_LAO[] = {"LeelawUI.ttf", "tahoma.ttf"};
constexpr std::string_view MYANMAR[] = {"mmrtext.ttf"};
constexpr std::string_view KHMER[] = {"KhmerUI.ttf", "LeelawUI.ttf"};
constexpr std::string_view ARMENIAN_GEORGIAN[] = {"segoeui.ttf", "sylfaen.ttf"};
constexpr std::string_view ETHIOPIC[] = {"ebrima.ttf", "nyala.ttf"};
constexpr std::string_view HANGUL[] = {"malgun.ttf", "gulim.ttc", "msyh.ttc"};
constexpr std::string_view KANA[] = {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc", "msyh.ttc"};
constexpr std::string_view HAN[] = {"msyh.ttc",    "msjh.ttc",   "simsun.ttc", "YuGothM.ttc",
                                    "meiryo.ttc",  "msgothic.ttc", "malgun.ttf"};
constexpr std::string_view HAN_SUPPLEMENTARY[] = {"simsunb.ttf", "mingliub.ttc"};
constexpr std::string_view SYMBOLS[] = {"seguisym.ttf", "seguiemj.ttf", "segoeui.ttf"};

struct Block {
    char32_t first;
    char32_t last;
    Names names;
};

// Ordered by first code point; code points outside every block use GENERAL.
constexpr Block BLOCKS[] = {
    {0x0530, 0x058F, ARMENIAN_GEORGIAN},
    {0x0590, 0x05FF, HEBREW},
    {0x0600, 0x06FF, ARABIC},
    {0x0750, 0x077F, ARABIC},
    {0x08A0, 0x08FF, ARABIC},
    {0x0900, 0x0DFF, INDIC},  // Devanagari to Sinhala
    {0x0E00, 0x0EFF, THAI_LAO},
    {0x1000, 0x109F, MYANMAR},
    {0x10A0, 0x10FF, ARMENIAN_GEORGIAN},
    {0x1100, 0x11FF, HANGUL},
    {0x1200, 0x139F, ETHIOPIC},
    {0x1780, 0x17FF, KHMER},
    {0x2190, 0x2BFF, SYMBOLS},  // arrows, mathematical and technical signs, shapes, dingbats
    {0x2D00, 0x2D2F, ARMENIAN_GEORGIAN},
    {0x2E80, 0x303F, HAN},      // radicals, ideographic description, CJK punctuation
    {0x3040, 0x30FF, KANA},
    {0x3100, 0x312F, HAN},      // Bopomofo
    {0x3130, 0x318F, HANGUL},
    {0x3190, 0x31EF, HAN},
    {0x31F0, 0x31FF, KANA},
    {0x3200, 0x9FFF, HAN},
    {0xA8E0, 0xA8FF, INDIC},
    {0xA960, 0xA97F, HANGUL},
    {0xAC00, 0xD7FF, HANGUL},
    {0xF900, 0xFAFF, HAN},
    {0xFB1D, 0xFB4F, HEBREW},
    {0xFB50, 0xFDFF, ARABIC},
    {0xFE30, 0xFE4F, HAN},
    {0xFE70, 0xFEFF, ARABIC},
    {0xFF00, 0xFF64, HAN},      // full-width forms
    {0xFF65, 0xFF9F, KANA},     // half-width katakana
    {0xFFA0, 0xFFDC, HANGUL},   // half-width jamo
    {0xFFE0, 0xFFEF, HAN},
    {0x1F000, 0x1FAFF, SYMBOLS},  // tiles, cards, emoji
    {0x20000, 0x3134F, HAN_SUPPLEMENTARY},
};

}  // namespace

std::span<const std::string_view> preferred_font_files(char32_t codepoint) {
    for (const Block& block : BLOCKS) {
        if (codepoint < block.first) break;
        if (codepoint <= block.last) return block.names;
    }
    return GENERAL;
}

}  // namespace tamrik
