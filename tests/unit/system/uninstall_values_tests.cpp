/*
 * Checks the text side of the registry in two tables: how raw string data is turned into UTF-8
 * text, and which named values an install folder is turned into. The first works on data with
 * missing, extra and embedded terminators; the second compares names, types and order for one
 * folder.
 */
#include <gtest/gtest.h>

#include "system/registry_text.h"
#include "system/uninstall_values.h"

namespace tamrik {
namespace {

TEST(RegistryTextTests, StringDataBecomesText) {
    struct Case {
        std::wstring data;
        bool multi;
        std::string text;
    };
    // Lengths are given wherever a null matters, since a plain literal would end at the first one:
    // "E:\Games" is 8 units, 9 with its terminator. Terminators at the end are dropped, spaces are
    // kept, and in multi data an inner null becomes a line break.
    const Case cases[] = {
        {std::wstring(L"E:\\Games\0", 9), false, "E:\\Games"},
        {std::wstring(L"  E:\\Games  \0\0\0", 15), false, "  E:\\Games  "},
        {L"E:\\Games", false, "E:\\Games"},  // stored without a terminator
        {std::wstring(L"\0", 1), false, ""},
        {L"", false, ""},
        {std::wstring(L"%SystemDrive%\\Games\0", 20), false, "%SystemDrive%\\Games"},
        {std::wstring(L"a\0b\0\0", 5), true, "a\nb"},
        {std::wstring(L"a\0\0b\0\0", 6), true, "a\n\nb"},
        {std::wstring(L"D:\\Игры\0", 8), false, "D:\\Игры"},
        {std::wstring{L'x', wchar_t(0xDC00), L'\0'}, false, "x\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(registry_string_text(c.data, c.multi), c.text) << c.text;
}

TEST(UninstallValuesTests, TwelveValuesInOrder) {
    using V = std::variant<std::string, std::uint32_t>;
    const std::vector<std::pair<std::string_view, V>> expected = {
        {"DisplayName", "Вельмора Лаунчер"},
        {"DisplayVersion", "1.0.5"},
        {"Publisher", "Orlend Studio"},
        {"InstallLocation", "D:\\Games\\Launcher\\"},
        {"DisplayIcon", "D:\\Games\\Launcher\\VelmoraLauncher.exe"},
        {"UninstallString", "\"D:\\Games\\Launcher\\uninstall.exe\" --uninstall"},
        {"QuietUninstallString", "\"D:\\Games\\Launcher\\uninstall.exe\" --uninstall --silent"},
        {"StartMenuDir", "Вельмора"},
        {"URLInfoAbout", "https://velmora.orlend.studio"},
        {"NoModify", 1u},
        {"NoRepair", 1u},
        {"EstimatedSize", 122880u},
    };
    // The folder is passed with its final backslash: InstallLocation keeps it, and the paths built
    // from it must not double it.
    const auto values = uninstall_values("D:\\Games\\Launcher\\");
    // The loop indexes both lists by one counter, so unequal sizes must stop the test first.
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].name, expected[i].first);
        EXPECT_EQ(values[i].data, expected[i].second) << expected[i].first;
    }
}

}  // namespace
}  // namespace tamrik
