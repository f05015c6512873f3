// Text conversions and the text forms read from outside (registry strings,
// the log filter, the wizard's folder text) on any bytes.
#include <cstring>

#include "common/text.h"
#include "fuzz_input.h"
#include "system/log_filter.h"
#include "system/registry_text.h"
#include "wizard/flow/page_logic.h"

namespace tamrik {
namespace {

bool is_well_formed_utf8(const std::string& s) { return to_utf8(to_wide(s)) == s; }

// Bytes read two at a time as UTF-16 code units, as registry data arrives.
std::wstring code_units(std::string_view bytes) {
    std::wstring units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return units;
}

void check(std::string_view bytes) {
    using fuzz::require;
    // UTF-8 to UTF-16 always gives well-formed UTF-16 that comes back unchanged.
    const std::wstring wide = to_wide(bytes);
    require(is_valid_utf16(wide), "to_wide gives well-formed UTF-16");
    const std::string utf8 = to_utf8(wide);
    require(to_wide(utf8) == wide, "well-formed UTF-16 survives a round trip");
    require(is_well_formed_utf8(utf8), "to_utf8 gives well-formed UTF-8");

    // Any code units: lossless exactly when well-formed.
    const std::wstring units = code_units(bytes);
    require((to_wide(to_utf8(units)) == units) == is_valid_utf16(units),
            "UTF-16 is kept exactly when it is well-formed");

    for (const bool multi : {false, true}) {
        const std::string text = registry_string_text(units, multi);
        require(is_well_formed_utf8(text), "registry text is well-formed UTF-8");
        require(text.empty() || text.back() != '\0', "registry text has no trailing NUL");
        if (multi) require(text.find('\0') == std::string::npos, "multi-string NULs become line feeds");
    }

    if (const auto filter = parse_log_filter(bytes))
        for (const auto& [target, level] : filter->targets) require(!target.empty(), "a log target has a name");

    const std::string trimmed = trim_white_space(bytes);
    require(bytes.find(trimmed) != std::string_view::npos, "trimming keeps a part of the text");
    require(trim_white_space(trimmed) == trimmed, "trimming twice changes nothing");

    if (bytes.size() >= 8) {
        std::uint64_t mb = 0;
        std::memcpy(&mb, bytes.data(), sizeof mb);
        const std::string shown = format_free_space(mb);
        require(shown.ends_with(mb <= 1023 ? " МБ" : " ГБ"), "free space carries its unit");
    }
}

}  // namespace
}  // namespace tamrik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tamrik::check(tamrik::fuzz::as_text(data, size));
    return 0;
}
