#include "console/console_mode.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(ConsoleModeTests, ProgressLines) {
    const std::pair<InstallEvent, std::optional<std::string>> cases[] = {
        {InstallEvent::verifying(), "  • проверка payload...\n"},
        {InstallEvent::registering(), "  • регистрация в системе...\n"},
        {InstallEvent::shortcuts(), "  • создание ярлыков...\n"},
        {InstallEvent::finished(), "  • готово.\n"},
        // Extraction counts only at multiples of ten and at the last entry.
        {InstallEvent::extracting(1, 2), std::nullopt},
        {InstallEvent::extracting(2, 2), "  • распаковка: 2/2\n"},
        {InstallEvent::extracting(9, 25), std::nullopt},
        {InstallEvent::extracting(10, 25), "  • распаковка: 10/25\n"},
        {InstallEvent::extracting(20, 25), "  • распаковка: 20/25\n"},
        {InstallEvent::extracting(24, 25), std::nullopt},
        {InstallEvent::extracting(25, 25), "  • распаковка: 25/25\n"},
        {InstallEvent::extracting(1, 1), "  • распаковка: 1/1\n"},
        {InstallEvent::extracting(0, 0), std::nullopt},
        {InstallEvent::extracting(10, 0), std::nullopt},
        {InstallEvent::extracting(18446744073709551610u, 18446744073709551615u),
         "  • распаковка: 18446744073709551610/18446744073709551615\n"},
    };
    for (const auto& [event, line] : cases)
        EXPECT_EQ(progress_line(event), line) << event.done << "/" << event.total;
}

}  // namespace
}  // namespace tamrik
