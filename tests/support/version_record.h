#pragma once
// Reads a version record (the data of an RT_VERSION resource) into its tree of
// keyed nodes, keeping the order in which the resource compiler wrote them.
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik::test {

struct VersionNode {
    std::string key;                // UTF-8
    bool is_text = false;           // the value is UTF-16 text rather than binary
    std::vector<std::byte> value;   // as stored; text includes its terminating NUL
    std::vector<VersionNode> children;

    // The text value as UTF-8 without the terminating NUL; empty for binary values.
    std::string text() const;
    // Whether a text value ends in exactly one NUL, as readers expect.
    bool text_is_terminated() const;
    const VersionNode* child(std::string_view child_key) const;
};

std::expected<VersionNode, std::string> parse_version_record(std::span<const std::byte> data);

}  // namespace tamrik::test
