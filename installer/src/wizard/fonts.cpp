// The wizard's fonts: one per text size, each holding only the glyphs the
// texts drawn at that size have needed so far (ui::note_text), rasterised at
// the current scale. A text that needs a glyph the atlas lacks makes the host
// rebuild the atlas and lay the frame out again before it is shown.
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <spdlog/spdlog.h>

#include "system/logging.h"
#include "wizard/font_face.h"
#include "wizard/glyph_needs.h"
#include "wizard/system_fonts.h"
#include "wizard/ui.h"

extern "C" {
// The embedded font file (font_data.S).
extern const unsigned char tamrik_font_noto_sans[];
extern const unsigned char tamrik_font_noto_sans_end[];
}

namespace tamrik::ui {

namespace {

constexpr std::size_t FONT_COUNT = std::size(FONT_SIZES);

// What the embedded font draws: Russian text; Latin with the letters of the
// languages written in it, and Greek, for folder names and system messages;
// the punctuation the wizard uses (« » … • – —, №). The release build keeps
// only these characters of the font file (cmake/release_font.py reads this
// list). Any other script comes from the system's fonts.
const ImWchar GLYPH_RANGES[] = {
    0x0020, 0x024F,  // Basic Latin, Latin-1 (« » ©), Latin Extended-A and -B
    0x0300, 0x036F,  // combining diacritical marks (names in decomposed form)
    0x0370, 0x03FF,  // Greek
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x1E00, 0x1EFF,  // Latin Extended Additional (Vietnamese, Welsh)
    0x2000, 0x206F,  // general punctuation (… • – —)
    0x2116, 0x2116,  // №
    0x2190, 0x2193,  // arrows
    0xFFFD, 0xFFFD,  // the replacement character: drawn for a character no font has
    0,
};

// In every size whatever the texts: the space, and the toolkit's stand-in for
// a character no font has (U+FFFD, else '?').
constexpr char32_t ALWAYS[] = {U' ', U'?', 0xFFFD};

struct Fonts {
    std::array<ImFont*, FONT_COUNT> fonts{};
    float scale = 1.0f;
    std::uint64_t generation = 0;
    GlyphNeeds needs{FONT_COUNT};
    std::optional<FontFace> embedded;
    std::unique_ptr<SystemFonts> system;  // made when a text first needs it
    // The atlas reads the ranges while it builds; they live until the next build.
    std::vector<std::vector<ImWchar>> ranges;

    Fonts() {
        for (std::size_t i = 0; i < FONT_COUNT; ++i) {
            for (char32_t c : ALWAYS) needs.note(i, c);
        }
    }

    bool embedded_draws(char32_t c) const {
        return in_glyph_ranges(GLYPH_RANGES, c) && embedded->has_glyph(c);
    }
};

Fonts& state() {
    static Fonts fonts;
    return fonts;
}

std::size_t size_index(float size) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < FONT_COUNT; ++i) {
        if (std::fabs(FONT_SIZES[i] - size) < std::fabs(FONT_SIZES[best] - size)) best = i;
    }
    return best;
}

ImFontConfig font_config() {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the bytes live in the executable or a mapped file
    config.OversampleH = 2;
    config.OversampleV = 1;
    config.PixelSnapH = false;
    return config;
}

}  // namespace

float scale() { return state().scale; }
float fonts_scale() { return state().scale; }
std::uint64_t fonts_generation() { return state().generation; }

std::span<const unsigned char> embedded_font() {
    return {tamrik_font_noto_sans, static_cast<std::size_t>(tamrik_font_noto_sans_end -
                                                            tamrik_font_noto_sans)};
}

bool embedded_font_draws(char32_t codepoint) {
    Fonts& f = state();
    if (!f.embedded) f.embedded = FontFace::open(embedded_font());
    return f.embedded && f.embedded_draws(codepoint);
}

void note_text(std::string_view text, float size) { state().needs.note(size_index(size), text); }

bool fonts_lack_glyphs() { return state().needs.grown(); }

bool build_fonts(ImFontAtlas& atlas, float pixels_per_point) {
    Fonts& f = state();
    const auto data = embedded_font();
    atlas.Clear();
    f.fonts.fill(nullptr);
    f.ranges.clear();
    if (!embedded_font_draws(U' ')) return false;
    f.needs.take_grown();

    // Characters the embedded font lacks are looked for once, in the system's fonts.
    std::vector<char32_t> elsewhere;
    for (char32_t c : f.needs.all_codepoints()) {
        if (!f.embedded_draws(c)) elsewhere.push_back(c);
    }
    if (!elsewhere.empty()) {
        if (!f.system) f.system = std::make_unique<SystemFonts>();
        f.system->look_up(elsewhere);
    }

    // The body size goes first: the toolkit uses the first font by default.
    std::array<std::size_t, FONT_COUNT> order{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < FONT_COUNT; ++i) {
        if (FONT_SIZES[i] == BODY_TEXT_SIZE) order[next++] = i;
    }
    for (std::size_t i = 0; i < FONT_COUNT; ++i) {
        if (FONT_SIZES[i] != BODY_TEXT_SIZE) order[next++] = i;
    }

    std::size_t glyphs = 0;
    for (std::size_t n = 0; n < next; ++n) {
        const std::size_t i = order[n];
        std::vector<char32_t> own;
        std::map<std::size_t, std::vector<char32_t>> from_system;
        for (char32_t c : f.needs.codepoints(i)) {
            if (f.embedded_draws(c)) {
                own.push_back(c);
            } else if (const auto source = f.system ? f.system->source_of(c) : std::nullopt) {
                from_system[*source].push_back(c);
            }
        }
        glyphs += own.size();
        const float pixels = std::round(FONT_SIZES[i] * pixels_per_point * 2.0f) / 2.0f;
        ImFontConfig config = font_config();
        f.ranges.push_back(glyph_ranges(own));
        f.fonts[i] = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()),
                                                static_cast<int>(data.size()), pixels, &config,
                                                f.ranges.back().data());
        if (f.fonts[i] == nullptr) return false;
        // Glyphs of other scripts join the same font, on the same baseline.
        for (const auto& [index, codepoints] : from_system) {
            const FontSource& source = f.system->source(index);
            ImFontConfig merged = font_config();
            merged.MergeMode = true;
            merged.FontNo = source.face;
            f.ranges.push_back(glyph_ranges(codepoints));
            // The same em size as the embedded font's letters: faces with
            // tall line metrics (Arabic, Devanagari) would look small otherwise.
            const float em_pixels = pixels / f.embedded->line_height_in_ems();
            atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(source.data.data()),
                                       static_cast<int>(source.data.size()),
                                       std::round(em_pixels * source.line_height_in_ems), &merged,
                                       f.ranges.back().data());
            glyphs += codepoints.size();
        }
    }
    if (!atlas.Build()) return false;
    f.scale = pixels_per_point;
    ++f.generation;
    logger_for("fonts")->debug("font atlas: {} glyphs in {} sizes at {:.3f} pixels per point",
                               glyphs, FONT_COUNT, pixels_per_point);
    return true;
}

ImFont* font(float size) {
    if (ImFont* found = state().fonts[size_index(size)]) return found;
    return ImGui::GetFont();
}

}  // namespace tamrik::ui
