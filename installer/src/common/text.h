#pragma once
// UTF-8 inside, UTF-16 at the system boundary. Pure conversions, no Windows headers.
#include <string>
#include <string_view>

namespace tamrik {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring to_wide(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view utf16);
// True when the UTF-16 text has no unpaired surrogate.
bool is_valid_utf16(std::wstring_view utf16);

// Equal when only the case of ASCII letters differs (as Windows compares the
// names it defines itself: devices, the product's own file names).
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// Windows path join: one backslash between the parts, none added when the
// left part is empty or already ends with a separator.
std::string join_path(std::string_view left, std::string_view right);

// The folder part of a Windows path, read as the file system reads it (either
// separator; a drive "C:" or a share "\\server" as the root): "C:\a\b" gives
// "C:\a", "C:\a" gives "C:\", "C:\a\b\" gives "C:\a\b", a bare name gives
// "", and a root alone gives itself.
std::string parent_path(std::string_view path);
std::wstring parent_path(std::wstring_view path);

// The last part of a Windows path: "C:\a\b.exe" gives "b.exe"; a path that
// ends with a separator, and a root alone, give "".
std::string_view file_name(std::string_view path);
std::wstring_view file_name(std::wstring_view path);

}  // namespace tamrik
