#pragma once
// UTF-8 inside, UTF-16 at the system boundary. Pure conversions, no Windows headers.
#include <filesystem>
#include <string>
#include <string_view>

namespace tamrik {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring to_wide(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view utf16);
// True when the UTF-16 text has no unpaired surrogate.
bool is_valid_utf16(std::wstring_view utf16);

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// Equal when only the case of ASCII letters differs (as Windows compares the
// names it defines itself: devices, the product's own file names).
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// Windows path join: one backslash between the parts, none added when the
// left part is empty or already ends with a separator.
std::string join_path(std::string_view left, std::string_view right);

}  // namespace tamrik
