// The wizard as the GUI tests drive it. The window, frame, pages and flow are
// the product's; only the button actions differ:
//   --own-title-bar            the Windows 11 frame mode (the wizard's own title bar)
//   --install-result=finished  (or =failed) what the installation reports; it
//                              reports Verifying and one of two entries, then
//                              waits until the file --release-file=PATH exists
//   --failure-path=PATH        the failure is a file that cannot be replaced:
//                              PATH and the system's message for access denied
//   the launch on "Готово" is written to standard output, not started;
//   "Установить" asks no questions about the folder (the installer's own
//   questions are tested with the installer).
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "common/install_types.h"
#include "common/text.h"
#include "system/logging.h"
#include "system/std_output.h"
#include "wizard/frame.h"
#include "wizard/platform/product_actions.h"
#include "wizard/wizard_entry.h"
#include "wizard/worker/worker.h"

namespace {

struct TestOptions {
    bool own_title_bar = false;
    bool fail = false;
    std::wstring release_file;
    std::wstring failure_path;
};

TestOptions read_options() {
    TestOptions options;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv != nullptr && i < count; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--own-title-bar") options.own_title_bar = true;
        if (arg == L"--install-result=failed") options.fail = true;
        if (arg.starts_with(L"--release-file=")) options.release_file = arg.substr(15);
        if (arg.starts_with(L"--failure-path=")) options.failure_path = arg.substr(15);
    }
    if (argv != nullptr) LocalFree(argv);
    return options;
}

void wait_for_file(const std::wstring& path) {
    while (!path.empty() && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    tamrik::setup_logging();
    const TestOptions options = read_options();

    tamrik::InstallationServices services;
    services.save_last_install_path = [](const std::string&) {};
    services.run_install = [options](const tamrik::InstallOptions& install,
                                     const tamrik::ProgressSink& sink)
        -> tamrik::Result<std::string, tamrik::InstallError> {
        using tamrik::InstallEvent;
        sink(InstallEvent::verifying());
        sink(InstallEvent::extracting(1, 2));
        wait_for_file(options.release_file);
        if (options.fail && !options.failure_path.empty()) {
            return std::unexpected(tamrik::InstallError{tamrik::FileNotReplaceableError{
                tamrik::to_utf8(options.failure_path), tamrik::OsError::from_code(ERROR_ACCESS_DENIED)}});
        }
        if (options.fail) {
            return std::unexpected(tamrik::InstallError{tamrik::PayloadError{
                tamrik::PayloadError::Kind::Mismatch, std::string(64, '0'), std::string(64, 'f')}});
        }
        sink(InstallEvent::extracting(2, 2));
        sink(InstallEvent::registering());
        sink(InstallEvent::shortcuts());
        sink(InstallEvent::finished());
        return install.dest.value_or("C:\\Games\\Tamrik Launcher");
    };

    tamrik::WizardActions actions = tamrik::product_actions();
    actions.questions_before_install = nullptr;
    actions.start_installation = [services](tamrik::WizardApp& app) {
        tamrik::start_installation(app, services);
    };
    actions.launch_installed_launcher = [](const std::string& installed_dir) {
        tamrik::write_stdout("launch: " + installed_dir + "\n");
    };
    return tamrik::run_wizard_with(options.own_title_bar, actions);
}
