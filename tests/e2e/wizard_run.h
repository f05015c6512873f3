#pragma once
// A wizard window open during an end-to-end test, and what a finished
// installation through the wizard leaves in Windows.
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "install_sandbox.h"
#include "process_runner.h"

namespace tamrik::install_test {

// The program runs on a thread of its own until it ends; wait() joins it.
class WizardProcess {
public:
    // The installer with the sandbox's folders in its environment.
    explicit WizardProcess(const InstallSandbox& box, const std::vector<std::string>& args = {});
    // The same with variables added to that environment.
    WizardProcess(const InstallSandbox& box, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& extra_env);
    // Any wizard program (the installer, the GUI tests' driven wizard).
    WizardProcess(const std::string& exe, const std::vector<std::string>& args,
                  test::ProcessOptions options);
    WizardProcess(const WizardProcess&) = delete;
    WizardProcess& operator=(const WizardProcess&) = delete;
    ~WizardProcess();
    const test::ProcessResult& wait();

private:
    test::ProcessResult result_;
    std::thread thread_;
};

// The per-user installation into `folder` as the wizard makes it, desktop
// shortcut included.
void expect_installation(const InstallSandbox& box, const std::string& folder);
// LastInstallPath holds `folder` and nothing else is in the vendor key.
void expect_remembered(const std::string& folder);
// Sets LastInstallPath, as an earlier wizard run would have: the next wizard
// starts with this folder in the field.
void remember_folder(const std::string& folder);

}  // namespace tamrik::install_test
