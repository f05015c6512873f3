/*
 * Matches one name against the whole list; a longer path such as "game\saves" does not match, only
 * its first part.
 */
#include "engine/preserved_names.h"

#include <algorithm>

#include "common/text.h"

namespace tamrik {

bool is_preserved_name(std::string_view name) {
    return std::ranges::any_of(PRESERVED_NAMES,
                               [&](std::string_view preserved) { return equal_ignoring_ascii_case(name, preserved); });
}

}  // namespace tamrik
