// One face of a font file as the toolkit's rasteriser reads it.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "wizard/fonts/font_face.h"
#include "wizard/widgets/ui.h"

namespace tamrik {
namespace {

TEST(FontFaceTest, DamagedOrForeignBytesAreNoFace) {
    const auto font = ui::embedded_font();
    ASSERT_EQ(FontFace::count_in(font), 1);
    ASSERT_TRUE(FontFace::open(font));
    EXPECT_FALSE(FontFace::open(font, 1)) << "a plain font file has one face";

    // The table directory promises more than a cut-off file holds.
    const std::vector<unsigned char> cut(font.begin(), font.begin() + 200);
    EXPECT_FALSE(FontFace::open(cut));
    const std::vector<unsigned char> text{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '.', '.', '.'};
    EXPECT_EQ(FontFace::count_in(text), 0);
    EXPECT_FALSE(FontFace::open(text));
    // A collection header that counts more faces than its bytes hold.
    const std::vector<unsigned char> collection{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 12};
    EXPECT_EQ(FontFace::count_in(collection), 0);
    EXPECT_EQ(FontFace::count_in(std::span(font).first(8)), 0);
}

}  // namespace
}  // namespace tamrik
