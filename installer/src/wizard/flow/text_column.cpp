/*
 * Splits a text into paragraphs, stacks their heights into a column, finds the paragraphs a
 * scrolled view touches and moves the scroll position by key. The caller measures the heights
 * between the first two steps; stack_paragraphs keeps their order, so an index into the column's
 * tops is also an index into the heights. No state is kept between calls.
 */
#include "wizard/flow/text_column.h"

#include <algorithm>

namespace tamrik {

// The views point into the caller's buffer, which must outlive them. An empty line still counts:
// "a\n\nb" gives "a", "" and "b", while an empty text gives no paragraphs.
std::vector<std::string_view> split_paragraphs(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            paragraphs.push_back(text.substr(start));
            break;
        }
        paragraphs.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return paragraphs;
}

TextColumn stack_paragraphs(const std::vector<float>& heights) {
    TextColumn column;
    column.tops.reserve(heights.size());
    for (float height : heights) {
        column.tops.push_back(column.height);
        column.height += height;
    }
    return column;
}

ParagraphRange paragraphs_in_view(const TextColumn& column, float view_top, float view_bottom) {
    const std::size_t count = column.tops.size();
    const auto bottom_of = [&](std::size_t i) {
        return i + 1 < count ? column.tops[i + 1] : column.height;
    };
    // The first paragraph whose bottom lies below the view's top.
    std::size_t first = static_cast<std::size_t>(
        std::upper_bound(column.tops.begin(), column.tops.end(), view_top) - column.tops.begin());
    // upper_bound finds the first top strictly past view_top, so the paragraph holding that point
    // is one before it. With tops 0, 20, 50 and view_top 30 it gives 2, and the step back gives 1.
    if (first > 0) --first;
    while (first < count && bottom_of(first) <= view_top) ++first;
    // One past the last paragraph that starts above the view's bottom.
    std::size_t last = static_cast<std::size_t>(
        std::lower_bound(column.tops.begin(), column.tops.end(), view_bottom) - column.tops.begin());
    // For a view whose bottom lies above its top, max gives an empty range instead of last below
    // first.
    return ParagraphRange{first, std::max(first, last)};
}

float scroll_after_key(float scroll, float max_scroll, float line, float view_height, ScrollKey key) {
    const float page = std::max(view_height - line, line);
    float target = scroll;
    switch (key) {
        case ScrollKey::LineUp: target = scroll - line; break;
        case ScrollKey::LineDown: target = scroll + line; break;
        case ScrollKey::PageUp: target = scroll - page; break;
        case ScrollKey::PageDown: target = scroll + page; break;
        case ScrollKey::Home: target = 0; break;
        case ScrollKey::End: target = max_scroll; break;
    }
    // std::clamp needs its upper bound to be no less than the lower, so a negative max_scroll
    // counts as 0.
    return std::clamp(target, 0.0f, std::max(max_scroll, 0.0f));
}

}  // namespace tamrik
