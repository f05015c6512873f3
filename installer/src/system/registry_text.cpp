/*
 * Turns registry string data into UTF-8, trimming before replacing, so multi-string "a\0b\0\0"
 * gives "a\nb" with no trailing line feed.
 */
#include "system/registry_text.h"

#include <algorithm>

#include "common/text.h"

namespace tamrik {

std::string registry_string_text(std::wstring_view data, bool multi_string) {
    while (!data.empty() && data.back() == L'\0') data.remove_suffix(1);
    std::wstring text(data);
    if (multi_string) std::replace(text.begin(), text.end(), L'\0', L'\n');
    return to_utf8(text);
}

}  // namespace tamrik
