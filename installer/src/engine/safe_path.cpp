#include "engine/safe_path.h"

namespace tamrik {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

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
