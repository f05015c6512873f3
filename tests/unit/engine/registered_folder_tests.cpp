#include "engine/registered_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// "Already installed in another folder", as the console says it and the
// wizard asks it: the registered folder, when it is another one and still
// holds an installation.
TEST(RegisteredFolderTests, AnotherInstallationIsTheRegisteredFolderWhenItIsAnotherOneAndHoldsIt) {
    const std::string target = "D:\\Games\\Velmora";
    const std::set<std::string> installed = {"C:\\Games\\Velmora", "C:\\Windows", "d:\\games\\velmora\\"};
    std::vector<std::string> asked;
    const OtherInstallationChecks checks{
        [](const std::string& a, const std::string& b) {
            // Stands in for the system's comparison: ASCII letter case, one trailing separator.
            const auto plain = [](std::string s) {
                if (s.ends_with('\\')) s.pop_back();
                for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return s;
            };
            return plain(a) == plain(b);
        },
        [](const std::string& folder) { return folder == "C:\\Windows"; },
        [&](const std::string& folder) {
            asked.push_back(folder);
            return installed.contains(folder);
        },
    };
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"C:\\Games\\Velmora", "C:\\Games\\Velmora"},
        {"C:\\Games\\Emptied", std::nullopt},    // uninstalled or removed by hand
        {"d:\\games\\velmora\\", std::nullopt},  // the target itself, written otherwise
        {"C:\\Windows", std::nullopt},           // refused, whatever it holds
        {"\\\\?\\C:\\Games\\Velmora", std::nullopt},
        {"Games\\Velmora", std::nullopt},
    };
    for (const auto& [registered, other] : cases)
        EXPECT_EQ(other_registered_installation(registered, target, checks), other) << registered.value_or("(none)");
    // Only a plain folder that is neither the target nor refused is looked into.
    EXPECT_EQ(asked, (std::vector<std::string>{"C:\\Games\\Velmora", "C:\\Games\\Emptied"}));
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
