// An installation without --dest upgrades the installation that Windows lists
// for the same scope where it is, when that folder holds this product's
// record; otherwise it goes to the default folder. The entry's value is
// outside input: anything else is not installed into.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "install_sandbox.h"
#include "shell_places.h"

namespace tamrik::install_test {
namespace {

const std::string FAILED = "\n✗ установка не удалась: ";

HKEY hive(bool all_users) { return all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

std::vector<std::string> scoped(bool all_users, std::vector<std::string> args) {
    if (all_users) args.insert(args.begin(), "--system");
    return args;
}

// A custom folder with the player's data and an earlier launcher in it, then
// a plain re-install with --overwrite: the folder is upgraded where it is.
TEST(UpgradeE2eTests, WithoutDestTheRegisteredFolderOfTheScopeIsUpgradedInPlace) {
    for (const bool all_users : {false, true}) {
        SCOPED_TRACE(all_users ? "all users" : "per user");
        InstallSandbox box;
        const std::string folder = join_path(box.root(), "Custom Games\\Velmora");
        const std::string scope_default =
            all_users ? test::all_users_default_folder() : PER_USER_DEFAULT;
        ASSERT_EQ(box.run(scoped(all_users, {"--silent", "--no-shortcuts", "--dest", folder})).exit_code, 0u);
        write_text(join_path(folder, "game\\save.dat"), "сохранение");
        write_text(join_path(folder, "VelmoraLauncher.exe"), "the earlier launcher");

        // A non-empty folder still needs --overwrite; the message names it.
        const auto refused = box.run(scoped(all_users, {"--silent", "--no-shortcuts"}));
        EXPECT_EQ(refused.exit_code, 2u);
        EXPECT_EQ(refused.err, FAILED + "target exists and is not empty: " + folder + " (use --overwrite)\n");

        const auto upgraded = box.run(scoped(all_users, {"--overwrite", "--no-shortcuts"}));
        EXPECT_EQ(upgraded.exit_code, 0u) << upgraded.err;
        EXPECT_TRUE(upgraded.out.ends_with("\n✓ установлено в: " + folder + "\n")) << upgraded.out;
        EXPECT_EQ(upgraded.out.find("уже установлено в другую папку"), std::string::npos) << upgraded.out;
        EXPECT_EQ(read_text_if_exists(join_path(folder, "VelmoraLauncher.exe")), payload_entries()["VelmoraLauncher.exe"]);
        EXPECT_EQ(read_text_if_exists(join_path(folder, "game\\save.dat")), "сохранение");
        EXPECT_FALSE(path_exists(scope_default));
        EXPECT_EQ(read_key(hive(all_users), UNINSTALL_KEY), expected_uninstall_entry(folder));

        // The other scope's installation is not this scope's: it goes to its default.
        const auto other = box.run(scoped(!all_users, {"--silent", "--no-shortcuts"}));
        EXPECT_EQ(other.exit_code, 0u) << other.err;
        const std::string other_default =
            !all_users ? test::all_users_default_folder() : PER_USER_DEFAULT;
        EXPECT_TRUE(path_exists(join_path(other_default, "VelmoraLauncher.exe")));
        EXPECT_EQ(read_key(hive(!all_users), UNINSTALL_KEY), expected_uninstall_entry(other_default));
        EXPECT_EQ(read_key(hive(all_users), UNINSTALL_KEY), expected_uninstall_entry(folder));
    }
}

void set_install_location(DWORD type, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, to_wide(UNINSTALL_KEY).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 1;
    const auto* data = type == REG_DWORD ? reinterpret_cast<const BYTE*>(&number)
                                         : reinterpret_cast<const BYTE*>(value.c_str());
    const DWORD size = type == REG_DWORD ? sizeof number : static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(RegSetValueExW(key, L"InstallLocation", 0, type, data, size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// An entry that does not name a folder of this product, as it stands, sends
// the installation to the default folder; the named folder is left alone.
TEST(UpgradeE2eTests, AnEntryThatDoesNotNameAnInstallationOfThisProductIsNotFollowed) {
    struct Case {
        const char* name;
        DWORD type;
        std::string value;  // "<root>" stands for the sandbox folder
    };
    const Case cases[] = {
        {"a folder without a record", REG_SZ, "<root>\\Someone"},
        {"a folder with another product's record", REG_SZ, "<root>\\Other"},
        {"a relative folder", REG_SZ, "Recorded"},
        {"a folder reached through \"..\"", REG_SZ, "<root>\\Someone\\..\\Recorded"},
        {"a folder written with \"/\"", REG_SZ, "<root>/Recorded"},
        {"not a text", REG_DWORD, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSandbox box;
        // A folder that holds a record of this product, reachable only by a
        // path that is not plain, and folders that hold none.
        const std::string recorded = join_path(box.root(), "Recorded");
        ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", recorded}).exit_code, 0u);
        write_text(join_path(box.root(), "Someone\\notes.txt"), "someone's notes");
        write_text(join_path(box.root(), "Other\\velmora-install.record"),
                   "velmora-install-record 1\nproduct Other\nversion 1.0\nfile notes.txt\n");
        write_text(join_path(box.root(), "Other\\notes.txt"), "other notes");
        const auto before = test::read_tree(box.root());

        std::string value = c.value;
        if (value.starts_with("<root>")) value = box.root() + value.substr(6);
        set_install_location(c.type, to_wide(value));
        auto options = box.options();
        options.working_directory = box.root();
        const auto r = test::run_process(test::installer_exe(), {"--silent", "--no-shortcuts"}, options);

        EXPECT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_TRUE(path_exists(join_path(PER_USER_DEFAULT, "VelmoraLauncher.exe")));
        EXPECT_EQ(test::read_tree(box.root()), before);
    }
}

void set_display_version(HKEY root, const std::wstring& version) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root, to_wide(UNINSTALL_KEY).c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                             static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The version Windows lists for the scope decides what a run over it is: an
// update or a reinstall says so in one line; an older setup over a newer
// installation is refused before anything changes, unless it is allowed.
TEST(UpgradeE2eTests, ANewerRegisteredVersionIsReplacedOnlyWhenAllowed) {
    for (const bool all_users : {false, true}) {
        SCOPED_TRACE(all_users ? "all users" : "per user");
        InstallSandbox box;
        const std::string folder = join_path(box.root(), "Velmora");
        const std::vector<std::string> again = {"--no-shortcuts", "--overwrite", "--dest", folder};
        ASSERT_EQ(box.run(scoped(all_users, {"--silent", "--no-shortcuts", "--dest", folder})).exit_code, 0u);

        const auto reinstalled = box.run(scoped(all_users, again));
        EXPECT_EQ(reinstalled.exit_code, 0u) << reinstalled.err;
        EXPECT_NE(reinstalled.out.find("\n  • переустановка 1.0.5\n"), std::string::npos) << reinstalled.out;

        set_display_version(hive(all_users), L"1.0.4");
        const auto updated = box.run(scoped(all_users, again));
        EXPECT_EQ(updated.exit_code, 0u) << updated.err;
        EXPECT_NE(updated.out.find("\n  • обновление 1.0.4 → 1.0.5\n"), std::string::npos) << updated.out;

        set_display_version(hive(all_users), L"1.0.10");
        write_text(join_path(folder, "VelmoraLauncher.exe"), "the newer launcher");
        const auto entry = read_key(hive(all_users), UNINSTALL_KEY);
        const auto refused = box.run(scoped(all_users, again));
        EXPECT_EQ(refused.exit_code, 2u);
        EXPECT_EQ(refused.err, FAILED + "a newer version is installed: 1.0.10 (this installer has 1.0.5; use "
                                        "--allow-downgrade to replace it)\n");
        EXPECT_EQ(read_text_if_exists(join_path(folder, "VelmoraLauncher.exe")), "the newer launcher");
        EXPECT_EQ(read_key(hive(all_users), UNINSTALL_KEY), entry);

        std::vector<std::string> allowed = again;
        allowed.push_back("--allow-downgrade");
        const auto replaced = box.run(scoped(all_users, allowed));
        EXPECT_EQ(replaced.exit_code, 0u) << replaced.err;
        EXPECT_NE(replaced.out.find("\n  • замена более новой версии 1.0.10 на 1.0.5\n"), std::string::npos)
            << replaced.out;
        EXPECT_EQ(read_text_if_exists(join_path(folder, "VelmoraLauncher.exe")), payload_entries()["VelmoraLauncher.exe"]);
        EXPECT_EQ(read_key(hive(all_users), UNINSTALL_KEY), expected_uninstall_entry(folder));
    }
}

}  // namespace
}  // namespace tamrik::install_test
