// Path rules on any text: an archive entry name that is accepted never leads
// outside the target folder, checked against the standard library's own
// lexical normalisation; parent folders and joins keep their shape.
#include <filesystem>

#include "common/text.h"
#include "engine/install_locations.h"
#include "engine/safe_path.h"
#include "fuzz_input.h"
#include "wizard/flow/page_logic.h"

namespace tamrik {
namespace {

// Where dest\name lands, both separators read as separators, "." and ".."
// resolved without touching any disk.
bool stays_inside_target(std::string_view name) {
    std::string unix_name(name);
    for (char& c : unix_name)
        if (c == '\\') c = '/';
    const std::string target = "/sandbox/target";
    const std::string landed = std::filesystem::path(target + "/" + unix_name).lexically_normal().string();
    return landed == target || landed.starts_with(target + "/");
}

void check_entry_name(std::string_view name) {
    using fuzz::require;
    const auto relative = safe_relative_path(name);
    if (!relative) return;
    require(*relative == name, "an accepted name is kept as it is");
    require(name.find('\0') == std::string_view::npos, "no NUL in an accepted name");
    require(stays_inside_target(name), "an accepted name stays inside the target");
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
    require(!drive, "no drive in an accepted name");
    require(name.empty() || (name[0] != '/' && name[0] != '\\'), "no root in an accepted name");
}

void check_parent(std::string_view path) {
    using fuzz::require;
    const auto parent = parent_folder(path);
    if (!parent) return;
    require(parent->size() < path.size() && path.starts_with(*parent), "a parent is a shorter prefix");
}

// The split of a path: the folder part a prefix, the last part a suffix
// without separators, the two apart.
void check_split(std::string_view path) {
    using fuzz::require;
    const std::string parent = parent_path(path);
    const std::string_view name = file_name(path);
    require(path.starts_with(parent), "the folder part is a prefix");
    require(path.ends_with(name), "the last part is a suffix");
    require(name.find_first_of("\\/") == std::string_view::npos, "no separator in the last part");
    if (!name.empty()) require(parent.size() + name.size() <= path.size(), "the parts do not overlap");
    if (parent == path) require(name.empty(), "only a path without a last part is its own folder part");
}

void check_join(std::string_view left, std::string_view right) {
    using fuzz::require;
    const std::string joined = join_path(left, right);
    require(joined.starts_with(left) && joined.ends_with(right), "a join keeps both parts");
    require(joined.size() - left.size() - right.size() <= 1, "a join adds at most one separator");
}

// Expansion looks a name up once per reference and never expands a value.
void check_expansion(std::string_view text) {
    using fuzz::require;
    require(expand_env_refs(text, [](std::string_view) { return std::nullopt; }) == text,
            "unknown names stay as written");
    std::size_t lookups = 0;
    const std::string same = expand_env_refs(text, [&](std::string_view name) {
        ++lookups;
        return std::optional<std::string>("%" + std::string(name) + "%");
    });
    require(same == text, "a value is inserted as it is, not expanded again");
    std::size_t percents = 0;
    for (const char c : text) percents += c == '%';
    require(lookups <= percents / 2, "one lookup per pair of percent signs at most");

    const EnvLookup environment = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "SystemDrive" || name == "ProgramFiles" || name == "USERPROFILE")
            return std::string(text);
        return std::nullopt;
    };
    for (const bool all_users : {false, true})
        require(default_install_dir(all_users, environment).ends_with("Tamrik Launcher"),
                "the default folder ends with the product folder");
}

}  // namespace
}  // namespace tamrik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tamrik::fuzz::as_text(data, size);
    tamrik::check_entry_name(text);
    tamrik::check_parent(text);
    tamrik::check_split(text);
    tamrik::check_expansion(text);
    const std::size_t cut = text.find('\0');
    if (cut != std::string_view::npos) tamrik::check_join(text.substr(0, cut), text.substr(cut + 1));
    return 0;
}
