#include "engine/preserved_names.h"

#include <algorithm>

namespace tamrik {

bool is_preserved_name(std::string_view name) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::any_of(PRESERVED_NAMES, [&](std::string_view preserved) {
        return std::ranges::equal(name, preserved, [&](char a, char b) { return lower(a) == lower(b); });
    });
}

}  // namespace tamrik
