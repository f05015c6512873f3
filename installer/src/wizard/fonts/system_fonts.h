#pragma once
// The system's fonts for characters the embedded font lacks (scripts such as
// Chinese, Arabic, Hebrew, Devanagari in a folder name or a system message).
// Looked for only when such a character is to be drawn: in the system's font
// folders (the machine's and the user's own), the usual files of the
// character's script first (font_preferences.h), then every TrueType file
// there. The files that serve a character stay mapped: the font atlas reads
// them again whenever it is rebuilt.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tamrik {

struct FontSource {
    std::string path;
    std::span<const unsigned char> data;  // the whole file
    int face = 0;                         // the face of a collection
    float line_height_in_ems = 1.0f;      // FontFace::line_height_in_ems
};

class SystemFonts {
public:
    // The folders to look in; none found leaves every character unserved.
    SystemFonts();
    explicit SystemFonts(std::vector<std::string> folders);
    ~SystemFonts();
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    // Finds a font for each code point not asked about before; the folders are
    // listed at most once per call. Answers are kept: a code point no font
    // has is not looked for again.
    void look_up(std::span<const char32_t> codepoints);
    // After look_up: the index of the source that serves the code point.
    std::optional<std::size_t> source_of(char32_t codepoint) const;
    const FontSource& source(std::size_t index) const;

private:
    struct OpenFont;
    OpenFont* open_named(const std::string& name);
    void scan_folders(std::vector<char32_t>& wanted);

    std::vector<std::string> folders_;
    std::vector<std::unique_ptr<OpenFont>> open_;       // files opened by name, served or not
    std::vector<std::string> unreadable_;               // names looked for and not usable
    std::vector<FontSource> sources_;                   // files that serve a code point
    std::unordered_map<char32_t, std::optional<std::size_t>> answers_;
};

// The machine's font folder and the user's own (fonts installed for one user).
std::vector<std::string> system_font_folders();

}  // namespace tamrik
