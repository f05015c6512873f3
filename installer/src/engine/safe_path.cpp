#include "engine/safe_path.h"

#include "common/text.h"

namespace tamrik {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }


}  // namespace

// Windows opens a device, not a file, for a path whose last part is a device
// name, also with an extension or trailing blanks: "sub\NUL" swallows the
// data, "COM1.txt" writes to a serial port. Such a part never names a file.
bool is_device_name(std::string_view component) {
    const std::size_t cut = component.find_first_of(".:");
    std::string_view base = component.substr(0, cut);
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (equal_ignoring_ascii_case(base, device)) return true;
    if (base.size() < 4) return false;
    const std::string_view prefix = base.substr(0, 3);
    if (!equal_ignoring_ascii_case(prefix, "COM") && !equal_ignoring_ascii_case(prefix, "LPT"))
        return false;
    const std::string_view digit = base.substr(3);
    // 0-9 and the superscripts one, two and three in UTF-8.
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

std::optional<std::string> safe_relative_path(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    // A root ("\x", "\\server\share", "\\?\...") or a drive ("C:x", "C:\x").
    if (!name.empty() && is_separator(name[0])) return std::nullopt;
    if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') return std::nullopt;

    long depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        const std::string_view component = name.substr(start, end - start);
        if (is_device_name(component)) return std::nullopt;
        if (component == "..") {
            if (depth == 0) return std::nullopt;
            --depth;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return std::string(name);
}

bool is_folder_entry_name(std::string_view name) {
    return !name.empty() && is_separator(name.back());
}

}  // namespace tamrik
