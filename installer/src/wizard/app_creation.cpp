#include "wizard/app_creation.h"

#include "setup/install_locations.h"
#include "system/logging.h"
#include "wizard/window_system.h"

#include <spdlog/spdlog.h>

namespace tamrik {

WizardApp create_wizard_app(HWND window, bool is_windows_11) {
    // PNG decoding is built in (the image registry decodes on first use).
    if (is_windows_11 && window != nullptr && !request_round_corners(window)) {
        logger_for("window")->debug("rounded corners refused by the window manager");
    }
    WizardApp app;
    app.folder_text = initial_install_dir();
    app.required_mb = required_space_mb();
    app.native_frame = !is_windows_11;
    app.page = WizardPage::Welcome;
    return app;
}

}  // namespace tamrik
