// The wizard's start where no renderer can draw, not even in software
// (TAMRIK_WIZARD_GL=off takes them all away): the person who double-clicked
// the installer sees a message box naming the cause and the way to install
// without a window; standard error says the same and the exit code is 2.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/text.h"
#include "payload_sandbox.h"

namespace tamrik {
namespace {

constexpr char CAUSE[] = "render: every renderer turned off by TAMRIK_WIZARD_GL";

TEST(WizardStartE2eTests, WithoutAnyRendererAMessageBoxNamesTheCauseAndExitCodeIsTwo) {
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no X display";
    test::ensure_wine_desktop();
    test::ProcessOptions options;
    options.env["TAMRIK_WIZARD_GL"] = "off";
    options.env["TAMRIK_LOG"] = "off";
    options.timeout_ms = 60000;
    test::ProcessResult result;
    std::thread installer([&] { result = test::run_process(test::installer_exe(), {}, options); });

    const HWND box = test::wait_for_installer_message_box();
    EXPECT_NE(box, nullptr) << "no message box";
    if (box != nullptr) {
        EXPECT_EQ(test::message_of(box),
                  std::string("Не удалось открыть окно установщика.\n\nПричина: ") + CAUSE +
                      "\n\nУстановить можно и без окна, из командной строки:\ntamrik-installer.exe --silent");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    installer.join();
    EXPECT_EQ(result.exit_code, 2u);
    EXPECT_EQ(result.err, std::string("error: GUI wizard failed: ") + CAUSE + "\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace tamrik
