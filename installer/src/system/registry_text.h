#pragma once
// Text of registry string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ).
#include <string>
#include <string_view>

namespace tamrik {

// Trailing NULs are dropped; in multi-string data the NULs between the strings
// become line feeds. Unpaired surrogates become U+FFFD. References such as
// %VAR% are left as stored.
std::string registry_string_text(std::wstring_view data, bool multi_string);

}  // namespace tamrik
