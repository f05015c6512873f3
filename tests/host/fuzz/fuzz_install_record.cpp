// The installation record on any text: what is read back is only plain
// relative paths that stay inside the folder, and what is written reads back
// the same.
#include <filesystem>

#include "engine/install_record.h"
#include "fuzz_input.h"

namespace tamrik {
namespace {

// Resolves the path as text under a made-up root, without touching a disk. Backslashes become
// slashes first because a Linux path splits only at slashes: a\..\..\b lands on /sandbox/b and
// fails.
bool stays_strictly_inside(const std::string& recorded) {
    std::string unix_path = recorded;
    for (char& c : unix_path)
        if (c == '\\') c = '/';
    const std::string folder = "/sandbox/install";
    const std::string landed = std::filesystem::path(folder + "/" + unix_path).lexically_normal().string();
    // The slash in the prefix rejects a sibling such as /sandbox/install2. The length test rejects
    // the folder itself: a\.. lands on /sandbox/install/, 17 characters, where more than 17 are
    // needed.
    return landed.starts_with(folder + "/") && landed.size() > folder.size() + 1;
}

void check(std::string_view text) {
    using fuzz::require;
    const auto record = parse_install_record(text);
    if (!record) return;
    for (const RecordedEntry& entry : record->entries) {
        require(recordable_path(entry.path) == entry.path, "an entry read back is in recorded form");
        require(stays_strictly_inside(entry.path), "an entry read back stays below the folder");
        require(entry.path.find(':') == std::string::npos, "no drive or stream in an entry");
        require(entry.path.find('/') == std::string::npos, "only backslashes separate");
    }
    // Compared with the parsed record, not with the input text, which may be written differently.
    const auto again = parse_install_record(format_install_record(*record));
    require(again.has_value(), "a written record reads back");
    require(again->entries == record->entries, "a written record reads back the same");
    // A version containing a line break need not read back the same, but the entries must even
    // then.
    require(again->product_version == record->product_version || record->product_version.find_first_of("\r\n") != std::string::npos,
            "the version reads back");
}

}  // namespace
}  // namespace tamrik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tamrik::check(tamrik::fuzz::as_text(data, size));
    return 0;
}
