#pragma once
// Pieces the page bodies share: rows whose items are centred on one line,
// the hand-painted check box, the centred group of the last three pages, and
// the round status badge.
#include <cmath>
#include <string_view>

#include "wizard/widgets/ui.h"

namespace tamrik::page {

using ui::px;

// Places the next item of a left-to-right row of height `row_height`
// (pixels) so that an item `item_height` high is vertically centred on it.
void place_in_row(ImVec2 row_start, float x, float row_height, float item_height);
// Ends a row: the layout continues below it as below one item of that size.
void end_row(ImVec2 row_start, ImVec2 row_size);

// The custom check box painted into `area`: rounded, a 1.5-point border inside
// the area, accent fill and check mark when checked. `mark_inset` places the
// mark's ends, `mark_width` is its stroke.
void paint_check_box(ImDrawList* painter, const ImRect& area, bool checked, float rounding,
                     float mark_inset, float mark_width);

// Centred group: moves the cursor so that an item `width` pixels wide is
// centred in the available width.
void center_next(float width);
// A text item centred in the available width.
void centered_label(std::string_view text, float size, ImU32 color);

// The round badge of the final pages: a top-to-bottom gradient over the
// square, its corners covered by a thick outline in the window colour.
void paint_status_badge(ImDrawList* painter, const ImRect& area, ImU32 top, ImU32 bottom);

}  // namespace tamrik::page
