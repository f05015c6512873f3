/*
 * Parses a version record recursively into a tree of VersionNode values. parse_node reads three
 * 16-bit header fields, a NUL-terminated key, the value if there is one, and then children until
 * the node's own length is used up. The first malformed node ends the whole parse, because each
 * level hands its child's error upwards.
 */
#include "version_record.h"

#include "common/text.h"

namespace tamrik::test {
namespace {

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Low byte first. The caller must have checked that offset + 1 lies inside data.
std::uint16_t u16(std::span<const std::byte> data, std::size_t offset) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(data[offset]) |
                                      std::to_integer<unsigned>(data[offset + 1]) << 8);
}

std::wstring utf16(std::span<const std::byte> bytes) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<wchar_t>(u16(bytes, i)));
    return text;
}

// Every node is aligned to 4 bytes from the start of the record, so offsets
// stay relative to the whole record.
std::expected<VersionNode, std::string> parse_node(std::span<const std::byte> data, std::size_t start,
                                                   std::size_t limit) {
    if (start + 6 > limit) return std::unexpected("truncated node header");
    const std::size_t length = u16(data, start);
    const std::size_t value_length = u16(data, start + 2);
    const std::uint16_t type = u16(data, start + 4);
    if (type > 1) return std::unexpected("node type " + std::to_string(type));
    const std::size_t end = start + length;
    // A length below 6 would not even cover the header. Refusing it also keeps the child loop
    // below moving forward.
    if (length < 6 || end > limit) return std::unexpected("node length outside its parent");

    VersionNode node;
    node.is_text = type == 1;
    std::size_t at = start + 6;
    std::wstring key;
    for (;; at += 2) {
        if (at + 2 > end) return std::unexpected("unterminated key");
        const wchar_t c = static_cast<wchar_t>(u16(data, at));
        if (c == 0) break;
        key.push_back(c);
    }
    node.key = to_utf8(key);
    at = align4(at + 2);

    // Text lengths count UTF-16 units and binary lengths count bytes, so a stored 5 means 10 bytes
    // of text or 5 of binary data.
    const std::size_t value_bytes = node.is_text ? 2 * value_length : value_length;
    if (value_bytes > 0) {
        if (at + value_bytes > end) return std::unexpected("value of " + node.key + " outside its node");
        const auto value = data.subspan(at, value_bytes);
        node.value.assign(value.begin(), value.end());
        at += value_bytes;
    }
    for (at = align4(at); at < end; at = align4(at)) {
        auto child = parse_node(data, at, end);
        if (!child) return child;
        // Steps by the child's stored length, which parse_node has just checked against end.
        at += u16(data, at);
        node.children.push_back(std::move(*child));
    }
    return node;
}

}  // namespace

std::string VersionNode::text() const {
    if (!is_text) return {};
    std::wstring wide = utf16(value);
    if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    return to_utf8(wide);
}

bool VersionNode::text_is_terminated() const {
    const std::wstring wide = utf16(value);
    // The first NUL must also be the last unit, so an empty value fails, and so does one ending in
    // two NULs.
    return is_text && !wide.empty() && wide.back() == L'\0' && wide.find(L'\0') == wide.size() - 1;
}

// Looks at direct children only. The pointer refers into children and is valid only while that
// vector is unchanged.
const VersionNode* VersionNode::child(std::string_view child_key) const {
    for (const VersionNode& c : children) {
        if (c.key == child_key) return &c;
    }
    return nullptr;
}

std::expected<VersionNode, std::string> parse_version_record(std::span<const std::byte> data) {
    return parse_node(data, 0, data.size());
}

}  // namespace tamrik::test
