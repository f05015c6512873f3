#pragma once
// A long text in a scrolling box, drawn one paragraph at a time: each line of
// the text is a paragraph that wraps on its own, the column stacks them
// without gaps (as the text drawn whole would), and only the paragraphs in
// view are drawn. Also the scroll keys of such a box. Pure arithmetic.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tamrik {

// The lines of `text` (split at line feeds); a line feed that ends the text
// starts no further line.
std::vector<std::string_view> split_paragraphs(std::string_view text);

struct TextColumn {
    std::vector<float> tops;  // top of each paragraph, from the column's top
    float height = 0;         // the whole column
};
TextColumn stack_paragraphs(const std::vector<float>& heights);

// A text's paragraphs as last laid out: for one wrap width and one font atlas
// (its generation), laid out again only when either changes (a DPI or zoom
// change, new glyphs).
struct LaidOutColumn {
    std::vector<std::string_view> paragraphs;
    float wrap_width = -1.0f;
    std::uint64_t fonts = 0;
    TextColumn column;
};

struct ParagraphRange {
    std::size_t first = 0;
    std::size_t last = 0;  // one past the last
    friend bool operator==(const ParagraphRange&, const ParagraphRange&) = default;
};
// The paragraphs that show any part in [view_top, view_bottom).
ParagraphRange paragraphs_in_view(const TextColumn& column, float view_top, float view_bottom);

enum class ScrollKey { LineUp, LineDown, PageUp, PageDown, Home, End };
// The scroll position after a key, within 0 .. max_scroll. A page is the
// view's height less one line, so a line stays in view across the step.
float scroll_after_key(float scroll, float max_scroll, float line, float view_height, ScrollKey key);

}  // namespace tamrik
