/*
 * Reads dotted versions into numbers, compares them, and names the step that installing one
 * version over another would be. version_step relies on compare_versions, which relies on
 * version_numbers; text that cannot be read travels up as an empty result and ends as Unknown.
 */
#include "engine/product_version.h"

#include <algorithm>

namespace tamrik {

std::optional<std::vector<std::uint32_t>> version_numbers(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::vector<std::uint32_t> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // Nine digits at most keep the value within 32 bits: 999999999 fits, while ten digits
        // might not. An empty part means a doubled, leading or trailing dot, or no text.
        if (part.empty() || part.size() > 9) return std::nullopt;
        std::uint32_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        numbers.push_back(value);
        if (numbers.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) return numbers;
        start = dot + 1;
    }
}

std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b) {
    auto left = version_numbers(a);
    auto right = version_numbers(b);
    if (!left || !right) return std::nullopt;
    const std::size_t size = std::max(left->size(), right->size());
    // Vectors compare a shorter one as less when it is a prefix of the other, so without the
    // padding "1.2" would rank below "1.2.0".
    left->resize(size, 0);
    right->resize(size, 0);
    return *left <=> *right;
}

VersionStep version_step(const std::optional<std::string>& installed, std::string_view ours) {
    if (!installed) return VersionStep::FirstInstallation;
    const auto order = compare_versions(*installed, ours);
    if (!order) return VersionStep::Unknown;
    if (*order < 0) return VersionStep::Update;
    if (*order == 0) return VersionStep::Reinstall;
    return VersionStep::Downgrade;
}

}  // namespace tamrik
