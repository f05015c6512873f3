/*
 * Decides which folder an installation uses and whether a registered one can be relied on. Both
 * functions that judge a registered folder test its text first and call the caller's checks only
 * on a plain absolute path, so those checks never see a relative or malformed one.
 * initial_folder_choice checks no path itself and merely ranks the candidates it is given.
 */
#include "engine/registered_folder.h"

#include <vector>

#include "engine/safe_path.h"

namespace tamrik {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_allowed_in_name(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
    return std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos;
}

// Each part of `rest` (separated by "\"), with an optional trailing "\".
bool parts_are_plain(std::string_view rest, std::size_t minimum_parts) {
    if (rest.ends_with('\\')) rest.remove_suffix(1);
    // With no parts left, "C:\" passes as a drive root; whether a root may be installed into is
    // left to the refused check.
    if (rest.empty()) return minimum_parts == 0;
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find('\\', start);
        // When no separator follows, end is npos and the part runs to the end of the text.
        const std::string_view part = rest.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!is_allowed_in_name(c)) return false;
        if (part.back() == '.' || part.back() == ' ') return false;
        if (is_device_name(part)) return false;
        ++count;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // For a share the minimum is 2: "\\server\share" has two parts and passes, "\\server" has one
    // and fails.
    return count >= minimum_parts;
}

}  // namespace

bool is_plain_absolute_folder(std::string_view text) {
    if (text.size() >= 3 && is_ascii_letter(text[0]) && text[1] == ':' && text[2] == '\\')
        return parts_are_plain(text.substr(3), 0);
    // A share needs its server and share name; "\\?\" and "\\.\" fail as parts.
    if (text.starts_with("\\\\")) return parts_are_plain(text.substr(2), 2);
    return false;
}

std::optional<std::string> usable_registered_folder(const std::optional<std::string>& registered,
                                                    const RegisteredFolderChecks& checks) {
    if (!registered || !is_plain_absolute_folder(*registered)) return std::nullopt;
    // The order matters: a refused folder is turned down before anything looks inside it for a
    // record.
    if (checks.refused(*registered) || !checks.holds_product_record(*registered)) return std::nullopt;
    return registered;
}

std::optional<std::string> other_registered_installation(const std::optional<std::string>& registered,
                                                         const std::string& target,
                                                         const OtherInstallationChecks& checks) {
    if (!registered || !is_plain_absolute_folder(*registered)) return std::nullopt;
    // The target itself is no other installation, even when the registered text spells it
    // differently, since same_folder decides and not a comparison of strings.
    if (checks.same_folder(*registered, target) || checks.refused(*registered)) return std::nullopt;
    if (!checks.holds_installation(*registered)) return std::nullopt;
    return registered;
}

std::string initial_folder_choice(const std::optional<std::string>& remembered,
                                  const std::optional<std::string>& registered,
                                  const std::string& default_folder) {
    // An empty remembered folder counts as none, so it cannot hide the registered one or the
    // default.
    if (remembered && !remembered->empty()) return *remembered;
    if (registered) return *registered;
    return default_folder;
}

}  // namespace tamrik
