// The whole life of an installation as Windows sees it: the console
// installation, the launcher started from its shortcut, and the removal by the
// recorded QuietUninstallString, split and run the way Windows runs it.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "payload_sandbox.h"
#include "shell_places.h"

namespace tamrik::test {
namespace {

// The launcher's window, found by its title among the top-level windows of a
// process started from `exe`.
HWND find_launcher_window(const std::string& exe) {
    struct Search {
        std::wstring exe;
        HWND found = nullptr;
    } search{to_wide(exe)};
    eventually([&] {
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                wchar_t title[256] = {};
                GetWindowTextW(window, title, 256);
                if (!IsWindowVisible(window) || std::wstring_view(title) != L"Вельмора Лаунчер") return TRUE;
                DWORD id = 0;
                GetWindowThreadProcessId(window, &id);
                HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
                wchar_t image[1024] = {};
                DWORD size = 1024;
                const bool same = process != nullptr && QueryFullProcessImageNameW(process, 0, image, &size) &&
                                  _wcsicmp(image, s->exe.c_str()) == 0;
                if (process != nullptr) CloseHandle(process);
                if (same) s->found = window;
                return s->found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

std::vector<std::string> label_texts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t text[1024] = {};
            GetWindowTextW(child, text, 1024);
            reinterpret_cast<std::vector<std::string>*>(param)->push_back(to_utf8(text));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Closes the window and waits until its process has ended.
void close_and_wait(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (process != nullptr) {
        EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
}

class UninstallRoundTripE2eTests : public ::testing::Test {
protected:
    UninstallSandbox sandbox;
    const std::string folder = join_path(sandbox.root(), "Игры\\Вельмора");
    const std::string launcher_shortcut =
        join_path(sandbox.start_menu_folder(), "Вельмора Лаунчер.lnk");
    const std::string uninstall_shortcut = join_path(sandbox.start_menu_folder(), "Удалить Вельмора.lnk");

    void expect_nothing_of_the_product_left(const std::string& installed, HKEY root) const {
        EXPECT_FALSE(path_exists(join_path(installed, "VelmoraLauncher.exe")));
        EXPECT_TRUE(eventually([&] { return !path_exists(join_path(installed, "uninstall.exe")); }));
        EXPECT_FALSE(path_exists(sandbox.start_menu_folder()));
        EXPECT_FALSE(path_exists(sandbox.desktop_shortcut()));
        EXPECT_FALSE(entry_exists(root));
        EXPECT_FALSE(wine_lists_product());
    }
};

TEST_F(UninstallRoundTripE2eTests, PerUserInstallationGoesAndOnlyUserDataStays) {
    const auto installed = sandbox.run_installer({"--silent", "--dest", folder, "--desktop"});
    ASSERT_EQ(installed.exit_code, 0u) << installed.err;
    ASSERT_TRUE(entry_exists(HKEY_CURRENT_USER));
    EXPECT_FALSE(entry_exists(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(wine_lists_product());
    EXPECT_TRUE(path_exists(launcher_shortcut));
    EXPECT_TRUE(path_exists(uninstall_shortcut));
    EXPECT_TRUE(path_exists(sandbox.desktop_shortcut()));

    // What the launcher keeps for the player, in every preserved name.
    const std::pair<std::string, std::string> user_data[] = {
        {"game\\world\\save.dat", "сохранение"}, {"screenshots\\shot.png", "снимок"},
        {"downloads\\patch.bin", "обновление"},   {"LOGS\\launcher.log", "журнал"},
        {"backup\\settings.bak", "копия"},         {"version.txt", "1.0.5"},
    };
    for (const auto& [file, content] : user_data) write_text(join_path(folder, file), content);

    const auto r = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    expect_nothing_of_the_product_left(folder, HKEY_CURRENT_USER);
    for (const auto& [file, content] : user_data) EXPECT_EQ(read_text(join_path(folder, file)), content) << file;
    EXPECT_EQ(names_left_in(folder),
              (std::vector<std::string>{"LOGS", "backup", "downloads", "game", "screenshots", "version.txt"}));
}

TEST_F(UninstallRoundTripE2eTests, AllUsersInstallationGoesWithItsFolder) {
    const auto installed = sandbox.run_installer({"--silent", "--system", "--dest", folder, "--desktop"});
    ASSERT_EQ(installed.exit_code, 0u) << installed.err;
    ASSERT_TRUE(entry_exists(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(entry_exists(HKEY_CURRENT_USER));
    EXPECT_TRUE(wine_lists_product());
    // For every account: the common Start menu and the public desktop.
    EXPECT_TRUE(path_exists(join_path(common_start_menu_folder(), "Вельмора Лаунчер.lnk")));
    EXPECT_TRUE(path_exists(join_path(common_start_menu_folder(), "Удалить Вельмора.lnk")));
    EXPECT_TRUE(path_exists(public_desktop_shortcut()));
    EXPECT_FALSE(path_exists(sandbox.start_menu_folder()));

    const auto r = sandbox.run_quiet_uninstall(HKEY_LOCAL_MACHINE);

    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.err, "");
    expect_nothing_of_the_product_left(folder, HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(path_exists(common_start_menu_folder()));
    EXPECT_FALSE(path_exists(public_desktop_shortcut()));
    // Nothing of the user's was in it: the folder goes too, its parent stays.
    EXPECT_TRUE(eventually([&] { return !path_exists(folder); }));
    EXPECT_TRUE(path_exists(join_path(sandbox.root(), "Игры")));
}

TEST_F(UninstallRoundTripE2eTests, LauncherStartedFromItsShortcutBlocksTheRemovalUntilClosed) {
    // Wine resolves a shortcut through its ANSI path, which loses letters
    // outside the code page: this installation goes to a Latin-named folder.
    const std::string latin_folder = join_path(sandbox.root(), "Games\\Velmora");
    const auto installed = sandbox.run_installer({"--silent", "--dest", latin_folder});
    ASSERT_EQ(installed.exit_code, 0u) << installed.err;

    // The Start-menu shortcut, opened as a click opens it (the default verb),
    // starts the installed launcher, which shows its folder.
    // The shell may hand the link to COM objects: the thread needs an apartment.
    const std::wstring shortcut = to_wide(launcher_shortcut);
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    const auto started =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, shortcut.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (com) CoUninitialize();
    ASSERT_GT(started, 32);
    const HWND window = find_launcher_window(join_path(latin_folder, "VelmoraLauncher.exe"));
    ASSERT_NE(window, nullptr) << "the launcher did not start from its shortcut";
    const struct CloseAtEnd {
        HWND window;
        ~CloseAtEnd() {
            if (IsWindow(window)) close_and_wait(window);
        }
    } close_at_end{window};
    EXPECT_EQ(label_texts(window),
              (std::vector<std::string>{"Вельмора Лаунчер", "Версия 1.0.5", "Папка: " + latin_folder}));

    const auto refused = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);

    EXPECT_EQ(refused.exit_code, 2u);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "error: Вельмора Лаунчер запущен: закройте его и повторите удаление\n");
    // Nothing was touched: the installation still works.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(path_exists(join_path(latin_folder, "VelmoraLauncher.exe")));
    EXPECT_TRUE(path_exists(join_path(latin_folder, "uninstall.exe")));
    EXPECT_TRUE(path_exists(launcher_shortcut));
    EXPECT_TRUE(path_exists(uninstall_shortcut));
    EXPECT_EQ(read_entry_string(HKEY_CURRENT_USER, "InstallLocation"), latin_folder);
    EXPECT_TRUE(wine_lists_product());

    close_and_wait(window);
    const auto removed = sandbox.run_quiet_uninstall(HKEY_CURRENT_USER);
    EXPECT_EQ(removed.exit_code, 0u) << removed.err;
    expect_nothing_of_the_product_left(latin_folder, HKEY_CURRENT_USER);
}

}  // namespace
}  // namespace tamrik::test
