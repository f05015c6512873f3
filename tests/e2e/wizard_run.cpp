/*
 * Runs a wizard program on a background thread, so the test's own thread stays free while the
 * window is open, and checks what the installation left behind. The constructors all end in the
 * one that takes a program path, which starts the thread. That thread writes result_, so the
 * result may be read only after the join in wait(). The expect_ functions read the disk and the
 * registry as they are at that moment, so they belong after wait(), while remember_folder() has to
 * come before the wizard starts.
 */
#include "wizard_run.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace tamrik::install_test {

namespace {

test::ProcessOptions without_standard_handles(test::ProcessOptions options) {
    options.timeout_ms = 180000;
    // No standard handles: the programs the wizard starts (the launcher,
    // the shell's own) would share them and hold the test's pipes open
    // long after the wizard has ended.
    options.stdout_handle = false;
    options.stderr_handle = false;
    return options;
}

}  // namespace

WizardProcess::WizardProcess(const InstallSandbox& box, const std::vector<std::string>& args)
    : WizardProcess(test::installer_exe(), args, without_standard_handles(box.options())) {}

WizardProcess::WizardProcess(const InstallSandbox& box, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& extra_env)
    : WizardProcess(test::installer_exe(), args, [&] {
          test::ProcessOptions options = without_standard_handles(box.options());
          // Applied last, so a variable given here replaces the sandbox's one of the same name.
          for (const auto& [name, value] : extra_env) options.env[name] = value;
          return options;
      }()) {}

WizardProcess::WizardProcess(const std::string& exe, const std::vector<std::string>& args,
                             test::ProcessOptions options) {
    // The arguments are captured by value because the caller's may be gone before the thread uses
    // them. The captured this ties the thread to this object's address, so the object must not be
    // copied or moved.
    thread_ = std::thread([this, exe, args, options] { result_ = test::run_process(exe, args, options); });
}

// Destroying a joinable std::thread ends the whole test program, so a test that leaves early
// without wait() still blocks here until the run is over.
WizardProcess::~WizardProcess() {
    if (thread_.joinable()) thread_.join();
}

// A second call finds nothing to join and returns the same result. The reference lives only as
// long as this object.
const test::ProcessResult& WizardProcess::wait() {
    if (thread_.joinable()) thread_.join();
    return result_;
}

void expect_installation(const InstallSandbox& box, const std::string& folder) {
    // The whole list is compared, in order, so a stray file fails the check just as a missing one
    // does.
    EXPECT_EQ(folder_names(folder),
              (std::vector<std::string>{"VelmoraLauncher.exe", "game", "screenshots", "uninstall.exe",
                                        "velmora-install.record"}));
    auto payload = payload_entries();
    EXPECT_EQ(read_text_if_exists(join_path(folder, "VelmoraLauncher.exe")), payload["VelmoraLauncher.exe"]);
    EXPECT_EQ(read_text_if_exists(join_path(folder, "uninstall.exe")), payload["uninstall.exe"]);

    // Per user, as the wizard always installs.
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected_uninstall_entry(folder));
    EXPECT_EQ(read_key(HKEY_LOCAL_MACHINE, UNINSTALL_KEY), std::nullopt);

    const std::string menu = box.start_menu_folder();
    EXPECT_EQ(folder_names(menu), (std::vector<std::string>{"Вельмора Лаунчер.lnk", "Удалить Вельмора.lnk"}));
    EXPECT_EQ(read_shortcut(join_path(menu, "Вельмора Лаунчер.lnk")),
              expected_shortcut(join_path(folder, "VelmoraLauncher.exe")));
    EXPECT_EQ(read_shortcut(join_path(menu, "Удалить Вельмора.lnk")),
              expected_shortcut(join_path(folder, "uninstall.exe")));
    // The desktop box starts checked.
    EXPECT_EQ(read_shortcut(join_path(box.desktop_folder(), "Вельмора.lnk")),
              expected_shortcut(join_path(folder, "VelmoraLauncher.exe")));
}

void expect_remembered(const std::string& folder) {
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, VENDOR_KEY),
              (std::map<std::wstring, RegData>{{L"LastInstallPath", sz(to_wide(folder))}}));
}

void remember_folder(const std::string& folder) {
    HKEY key = nullptr;
    // An existing key is opened with its other values kept. On failure ASSERT_EQ leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, to_wide(VENDOR_KEY).c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const RegData text = sz(to_wide(folder));
    // EXPECT rather than ASSERT, so that a failed write still reaches RegCloseKey. The size is
    // counted in bytes, not characters.
    EXPECT_EQ(RegSetValueExW(key, L"LastInstallPath", 0, REG_SZ, text.bytes.data(),
                             static_cast<DWORD>(text.bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace tamrik::install_test
