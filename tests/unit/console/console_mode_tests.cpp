/*
 * Fixes the exact lines a console install prints, including indentation and the final newline. The
 * functions under test return text instead of printing it, so whole strings can be compared. For
 * progress_line and version_line an empty optional means that nothing is to be printed, which is a
 * different result from an empty line.
 */
#include "console/console_mode.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(ConsoleModeTests, ProgressLines) {
    // A total of zero prints nothing, even for 0/0, where the count equals the total, and for
    // 10/0, where it is a multiple of ten. The last row, with a total of 2^64 - 1, shows that the
    // counters are neither narrowed nor turned negative on the way to the text. The closing limit
    // is given in milliseconds and shown in seconds: 15000 becomes 15.
    const std::pair<InstallEvent, std::optional<std::string>> cases[] = {
        {InstallEvent::verifying(), "  • проверка payload...\n"},
        // Closing programs: one line as it starts, none while it waits.
        {InstallEvent::closing(0, 15000), "  • закрытие программ, занявших файлы (до 15 с)...\n"},
        {InstallEvent::closing(100, 15000), std::nullopt},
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

TEST(ConsoleModeTests, VersionLines) {
    // The installed version is compared with 1.0.5: lower reads as an update, equal as a
    // reinstall, higher as replacing a newer one. Text that is no version, such as "beta", has no
    // order, so no line claims a direction.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt},
        {"1.0.4", "  • обновление 1.0.4 → 1.0.5\n"},
        {"1.0.5", "  • переустановка 1.0.5\n"},
        {"1.2.0", "  • замена более новой версии 1.2.0 на 1.0.5\n"},
        {"beta", std::nullopt},
    };
    for (const auto& [installed, line] : cases)
        EXPECT_EQ(version_line(installed, "1.0.5"), line) << installed.value_or("(none)");
}

// The line under "files in use": who holds the files and the way out, or,
// with --close-apps, who did not close in time.
TEST(ConsoleModeTests, FilesInUseHints) {
    // Both errors name the same busy file, but only the second knows who holds it. "Editor" has an
    // empty path and must still be listed by name and pid.
    const FilesInUseError unnamed{{"C:\\G\\VelmoraLauncher.exe"}, {}};
    const FilesInUseError named{{"C:\\G\\VelmoraLauncher.exe"},
                                {{"VelmoraLauncher.exe", 412, "C:\\G\\VelmoraLauncher.exe"}, {"Editor", 9, ""}}};
    // The flag says whether closing was already requested. Without it the hint offers
    // --close-apps; with it that advice would be pointless, so the text reports the 15 seconds
    // that ran out and that nothing was changed.
    const std::tuple<FilesInUseError, bool, std::string> cases[] = {
        {unnamed, false, "  файлы заняты другими программами: закройте их или добавьте --close-apps\n"},
        {named, false, "  файлы заняты: VelmoraLauncher.exe (pid 412), Editor (pid 9); закройте или добавьте --close-apps\n"},
        {unnamed, true, "  файлы не освободились за 15 с; ничего не изменено\n"},
        {named, true, "  не закрылись за 15 с: VelmoraLauncher.exe (pid 412), Editor (pid 9); ничего не изменено\n"},
    };
    for (const auto& [error, close_apps, hint] : cases) EXPECT_EQ(files_in_use_hint(error, close_apps), hint);
}

}  // namespace
}  // namespace tamrik
