#pragma once
// The wizard's native window: a Win32 window with a WGL context, the toolkit's
// Win32 and OpenGL3 backends, and a message loop that draws only when
// something happened (input, window events, the repaint timer).
#include <memory>
#include <string>

#include "common/install_types.h"
#include "wizard/frame.h"
#include "common/wizard_settings.h"

namespace tamrik {

class WindowHost {
public:
    // Opens the window; the error text is "<layer>: <what failed>".
    static Result<std::unique_ptr<WindowHost>, std::string> open(bool is_windows_11,
                                                                 WizardActions actions,
                                                                 const WizardSettings& settings);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Runs until the window is closed; gives the wizard's exit code.
    int run();

private:
    WindowHost() = default;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tamrik
