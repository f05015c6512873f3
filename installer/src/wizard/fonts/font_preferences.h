#pragma once
// Which of the fonts that Windows ships to try first for a character the
// embedded font lacks, by the script it belongs to. Only a preference: a
// character none of these serves is looked for in every font file of the
// system's font folders.
#include <span>
#include <string_view>

namespace tamrik {

// File names in the system's font folder, best first.
std::span<const std::string_view> preferred_font_files(char32_t codepoint);

}  // namespace tamrik
