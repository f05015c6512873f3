// The payload's launcher as a person meets it: started from its install
// folder, it shows the product name, the version and that folder, and closes
// cleanly.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "payload_sandbox.h"

namespace tamrik::test {
namespace {

TEST(LauncherE2eTests, ShowsTheProductItsVersionAndItsFolder) {
    UninstallSandbox sandbox;
    const std::string folder = join_path(sandbox.root(), "Игры\\Вельмора Лаунчер");
    make_folders(folder);
    const std::string launcher = join_path(folder, "VelmoraLauncher.exe");
    ASSERT_TRUE(CopyFileW(to_wide(payload_bin_dir() + "VelmoraLauncher.exe").c_str(), to_wide(launcher).c_str(), FALSE));

    RunningProgram running(launcher);
    const HWND window = running.wait_for_window();
    ASSERT_NE(window, nullptr) << "no window";

    EXPECT_EQ(window_text(window), "Вельмора Лаунчер");
    EXPECT_EQ(child_texts(window),
              (std::vector<std::string>{"Вельмора Лаунчер", "Версия 1.0.5", "Папка: " + folder}));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(running.wait_for_exit(10000), 0u);
}

}  // namespace
}  // namespace tamrik::test
