// Dotted versions compared part by part as numbers, and what installing this
// version over the registered one is.
#include <gtest/gtest.h>

#include <compare>
#include <optional>
#include <string>

#include "engine/product_version.h"

namespace tamrik {
namespace {

TEST(ProductVersionTests, VersionsCompareAsNumbersPartByPart) {
    using O = std::strong_ordering;
    const std::tuple<const char*, const char*, std::optional<O>> cases[] = {
        {"1.0.5", "1.0.5", O::equal},
        {"1.0.5", "1.0.10", O::less},   // not as text
        {"1.2", "1.2.0", O::equal},     // missing parts are 0
        {"1.2.0.0", "1.2", O::equal},
        {"2", "1.9.9", O::greater},
        {" 1.0.6 ", "1.0.5", O::greater},
        {"01.0.5", "1.0.5", O::equal},
        {"1.0.5a", "1.0.5", std::nullopt},
        {"1..5", "1.0.5", std::nullopt},
        {"", "1.0.5", std::nullopt},
        {"1.0.5.", "1.0.5", std::nullopt},
        {"1.0.0.0.1", "1.0.5", std::nullopt},  // more than four parts
        {"v1.0.5", "1.0.5", std::nullopt},
        {"1.-1", "1.0", std::nullopt},
        {"1234567890.0", "1.0", std::nullopt},  // beyond the parts' range
    };
    for (const auto& [a, b, order] : cases) EXPECT_EQ(compare_versions(a, b), order) << a << " vs " << b;
}

TEST(ProductVersionTests, WhatInstallingOverTheRegisteredVersionIs) {
    const std::pair<std::optional<std::string>, VersionStep> cases[] = {
        {std::nullopt, VersionStep::FirstInstallation},
        {"1.0.4", VersionStep::Update},
        {"1.0.5", VersionStep::Reinstall},
        {"1.0.5.0", VersionStep::Reinstall},
        {"1.0.10", VersionStep::Downgrade},
        {"2.0", VersionStep::Downgrade},
        {"latest", VersionStep::Unknown},
    };
    for (const auto& [installed, step] : cases)
        EXPECT_EQ(version_step(installed, "1.0.5"), step) << installed.value_or("(none)");
}

}  // namespace
}  // namespace tamrik
