#include "engine/registered_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace tamrik {
namespace {

// The registry value is outside input: only a text that Windows reads as
// exactly the folder it spells is a candidate.
TEST(RegisteredFolderTests, OnlyPlainAbsoluteFolderTextsAreCandidates) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\Games\\Tamrik Launcher", true},
        {"d:\\Игры\\Вельмора", true},
        {"C:\\Games\\Tamrik Launcher\\", true},
        {"\\\\server\\share\\Tamrik Launcher", true},
        {"C:\\", true},  // a drive root is refused by the folder rules, not here
        {"", false},
        {"Games\\Tamrik Launcher", false},
        {"C:Games", false},
        {"\\Games\\Tamrik Launcher", false},
        {"C:/Games/Tamrik Launcher", false},
        {"C:\\Games/Tamrik Launcher", false},
        {"C:\\Games\\..\\Windows", false},
        {"C:\\Games\\.\\Tamrik Launcher", false},
        {"C:\\Games\\\\Tamrik Launcher", false},
        {"C:\\Games\\Tamrik Launcher\\\\", false},
        {"C:\\Games\\Tamrik Launcher.", false},
        {"C:\\Games\\Tamrik Launcher ", false},
        {" C:\\Games", false},
        {"C:\\Games\\NUL", false},
        {"C:\\Games\\com1.txt\\x", false},
        {"C:\\Games\\a:b", false},
        {"C:\\Games\\a*b", false},
        {"C:\\Games\\a\nb", false},
        {"C:\\Games\\a\tb", false},
        {"\\\\?\\C:\\Games", false},
        {"\\\\.\\C:\\Games", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\server\\\\share", false},
        {"1:\\Games", false},
    };
    for (const auto& [text, plain] : cases) EXPECT_EQ(is_plain_absolute_folder(text), plain) << text;
}

TEST(RegisteredFolderTests, TheRegisteredFolderIsUsedOnlyWhenItHoldsThisProductsRecordAndIsAllowed) {
    const std::set<std::string> with_record = {"C:\\Games\\Velmora", "C:\\Windows"};
    const std::set<std::string> refused = {"C:\\Windows"};
    std::vector<std::string> asked;
    const RegisteredFolderChecks checks{
        [&](const std::string& folder) {
            asked.push_back(folder);
            return refused.contains(folder);
        },
        [&](const std::string& folder) { return with_record.contains(folder); },
    };
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt},
        {"C:\\Games\\Velmora", "C:\\Games\\Velmora"},
        {"C:\\Games\\Elsewhere", std::nullopt},  // no record of this product
        {"C:\\Windows", std::nullopt},           // refused even with a record
        {"Games\\Velmora", std::nullopt},        // relative: the current folder decides
    };
    for (const auto& [registered, used] : cases)
        EXPECT_EQ(usable_registered_folder(registered, checks), used) << registered.value_or("(none)");
    // A text that is not a plain folder is never handed to the system's checks.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Games\\Velmora"), 0);
}

TEST(RegisteredFolderTests, TheWizardStartsWithTheRememberedThenTheRegisteredThenTheDefaultFolder) {
    const std::string fallback = "C:\\Games\\Tamrik Launcher";
    struct Case {
        std::optional<std::string> remembered;
        std::optional<std::string> registered;
        std::string initial;
    };
    const Case cases[] = {
        {"  E:\\Games  ", "D:\\Velmora", "  E:\\Games  "},
        {"E:\\Games", std::nullopt, "E:\\Games"},
        {"", "D:\\Velmora", "D:\\Velmora"},
        {std::nullopt, "D:\\Velmora", "D:\\Velmora"},
        {std::nullopt, std::nullopt, fallback},
        {"", std::nullopt, fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(initial_folder_choice(c.remembered, c.registered, fallback), c.initial);
}

}  // namespace
}  // namespace tamrik
