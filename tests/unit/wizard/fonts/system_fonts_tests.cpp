// The search of the system's font folders for the characters the embedded
// font lacks.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/elevation.h"
#include "temp_folder.h"
#include "common/text.h"
#include "wizard/fonts/font_face.h"
#include "wizard/fonts/system_fonts.h"
#include "wizard/widgets/ui.h"

namespace tamrik {
namespace {

using Codepoints = std::vector<char32_t>;

// The search in a folder such as the system's, made here from Debian's fonts
// as Wine sees them (drive Z:): one under a name the Arabic script prefers,
// one under a name no script prefers, and a damaged one.
class SystemFontsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!copy_font("NotoSansArabic-Regular.ttf", "segoeui.ttf") ||
            !copy_font("NotoSansDevanagari-Regular.ttf", "zz-devanagari.ttf")) {
            GTEST_SKIP() << "Debian's Noto fonts are not visible under " << NOTO;
        }
        HANDLE file = CreateFileW(to_wide(folder / "broken.ttf").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const auto font = ui::embedded_font();
        DWORD written = 0;
        WriteFile(file, font.data(), 300, &written, nullptr);
        CloseHandle(file);
    }

    bool copy_font(const std::string& from, const std::string& to) {
        return CopyFileW(to_wide(std::string(NOTO) + from).c_str(), to_wide(folder / to).c_str(), FALSE) != 0;
    }

    static constexpr std::string_view NOTO = "Z:\\usr\\share\\fonts\\truetype\\noto\\";
    test::TempFolder folder;
};

TEST_F(SystemFontsTest, PreferredFileFirstThenAnyFileThatHasTheCharacterAndNoneForTheRest) {
    SystemFonts fonts({folder.path()});
    const Codepoints wanted{0x0639, 0x0939, 0x4E2D, 0x0645};
    fonts.look_up(wanted);

    const auto arabic = fonts.source_of(0x0639);
    ASSERT_TRUE(arabic);
    EXPECT_EQ(fonts.source(*arabic).path, folder / "segoeui.ttf");
    EXPECT_EQ(fonts.source_of(0x0645), arabic) << "one file serves its whole script";
    const auto devanagari = fonts.source_of(0x0939);
    ASSERT_TRUE(devanagari);
    EXPECT_EQ(fonts.source(*devanagari).path, folder / "zz-devanagari.ttf");
    EXPECT_EQ(fonts.source(*devanagari).face, 0);
    EXPECT_FALSE(fonts.source_of(0x4E2D)) << "no font here has Han";

    // The sources read in place: a face opens on their bytes.
    const auto face = FontFace::open(fonts.source(*devanagari).data);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->has_glyph(0x0939));

    // Answers are kept: asking again changes none, and a later character of
    // a script already served reuses its file.
    fonts.look_up(Codepoints{0x4E2D, 0x0939, 0x0915});
    EXPECT_EQ(fonts.source_of(0x0939), devanagari);
    EXPECT_EQ(fonts.source_of(0x0915), devanagari);
    EXPECT_FALSE(fonts.source_of(0x4E2D));
}

TEST_F(SystemFontsTest, AFolderThatDoesNotExistServesNothing) {
    SystemFonts fonts({folder / "missing"});
    fonts.look_up(Codepoints{0x0639});
    EXPECT_FALSE(fonts.source_of(0x0639));
}

// The user's own font folder is writable by every program the user runs: an
// elevated wizard reads only the machine's Fonts folder.
TEST(SystemFontFoldersTest, TheUsersFontFolderIsLeftOutWhenElevated) {
    const auto folders = system_font_folders();
    ASSERT_FALSE(folders.empty());
    const bool users_folder = std::any_of(folders.begin(), folders.end(), [](const std::string& folder) {
        return folder.ends_with("\\Microsoft\\Windows\\Fonts");
    });
    EXPECT_EQ(users_folder, !is_process_elevated());
}

}  // namespace
}  // namespace tamrik
