#pragma once
// The wizard's decisions that need no window: closing and Escape, the
// navigation bar by page, the cancel dialog's buttons, the step list, the
// one-time fit to the monitor and the window-state guard. Each works on the
// WizardApp and records what the window must do in WindowCommands; the window
// host carries the commands out after the frame.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "wizard/wizard_app.h"

namespace tamrik {

struct SizePt {
    float width = 0;
    float height = 0;
    friend bool operator==(const SizePt&, const SizePt&) = default;
};
struct PointPt {
    float x = 0;
    float y = 0;
    friend bool operator==(const PointPt&, const PointPt&) = default;
};

// What one frame asks of the window, in the order the host applies it.
struct WindowCommands {
    bool cancel_close = false;     // refuse the close request of this frame
    bool close = false;            // ask the window to close (the close rules run again)
    bool minimize = false;
    bool leave_maximized = false;
    bool leave_fullscreen = false;
    bool start_drag = false;       // the window follows the pointer until release
    std::optional<SizePt> inner_size;       // points
    std::optional<PointPt> outer_position;  // points, relative to the monitor's top-left
    std::optional<int> repaint_after_ms;
};

// --- Closing ---

// The wizard's own close routine (Escape, the title bar's close button).
void request_close(WizardApp& app, WindowCommands& commands);
// A close request from outside (close box, system menu, Alt+F4, taskbar, or
// the wizard's own close command) seen in this frame.
void handle_close_request(WizardApp& app, WindowCommands& commands);
// The Escape key, pressed at least once in this frame.
void handle_escape(WizardApp& app, WindowCommands& commands);

// --- Navigation bar ---

enum class ButtonStyle { Primary, Secondary };
enum class NavAction { ToWelcome, ToLicense, ToOptions, Install, Finish, Close, EditOptions };

struct NavButton {
    std::string_view label;
    ButtonStyle style;
    bool enabled;
    NavAction action;
    bool is_default;  // Enter's button: the way on, or out on the Failed page
};

// The cancel link "Отмена" leads the bar on Welcome, License and Options.
bool shows_cancel_link(WizardPage page);
// The Installing page shows a muted "…" instead of buttons.
bool shows_busy_label(WizardPage page);
// The bar's buttons from the right edge leftwards. `install_blocked` is the
// verdict on the folder text (too little space, or a folder nothing may be
// installed into); it only matters on Options.
std::vector<NavButton> nav_buttons(const WizardApp& app, bool install_blocked);

// What a navigation action leaves for the caller to run (it needs the system).
enum class NavEffect { None, StartInstallation, LaunchInstalledLauncher };
NavEffect apply_nav_action(WizardApp& app, NavAction action, WindowCommands& commands);

// --- Cancel dialog ---

void open_cancel_dialog(WizardApp& app);                           // "Отмена"
void continue_installation(WizardApp& app);                        // "Продолжить установку"
void abort_installation(WizardApp& app, WindowCommands& commands); // "Отменить"

// --- Questions before installing ---

// "Установить" with the questions for the chosen folder: with none the
// installation starts at once; otherwise the first is shown.
NavEffect ask_before_installing(WizardApp& app, std::vector<InstallQuestion> questions);
// "Да" goes on to the next question, after the last to the installation;
// "Нет" (also Escape) drops them all and leaves the Options page as it was.
NavEffect answer_question(WizardApp& app, bool yes);
bool question_shown(const WizardApp& app);

// --- Exit code ---

// What the process reports when the window has closed: the installation's
// outcome on a result page, otherwise the user left before anything was
// installed (the cancel dialog, or a failure followed by "«  Изменить" and a
// cancel: the failed run was undone).
inline constexpr int WIZARD_EXIT_INSTALLED = 0;
inline constexpr int WIZARD_EXIT_FAILED = 2;
inline constexpr int WIZARD_EXIT_CANCELLED = 4;
int wizard_exit_code(WizardPage page);

// --- Pages ---

// The heading of each page, which also names the page for screen readers.
inline constexpr std::string_view WELCOME_HEADING = "Добро пожаловать";
inline constexpr std::string_view LICENSE_HEADING = "Лицензионное соглашение";
inline constexpr std::string_view OPTIONS_HEADING = "Параметры установки";
inline constexpr std::string_view INSTALLING_HEADING = "Устанавливаю…";
inline constexpr std::string_view FINISHED_HEADING = "Установка завершена!";
inline constexpr std::string_view FAILED_HEADING = "Установка не удалась";
std::string_view page_heading(WizardPage page);
// Finished and Failed: the installation's outcome.
bool is_result_page(WizardPage page);

// --- Step list ---

inline constexpr std::array<std::string_view, 5> STEP_LABELS = {
    "Добро пожаловать", "Лицензия", "Параметры", "Установка", "Готово"};

enum class StepState { Done, Current, Future };
int current_step_index(WizardPage page);
StepState step_state(WizardPage page, int step);

// --- Window ---

inline constexpr SizePt WIZARD_INNER_SIZE{720, 540};
inline constexpr SizePt WIZARD_MIN_INNER_SIZE{380, 290};

// The zoom that fits the window to a monitor of this size (points).
float fit_zoom(SizePt monitor);

struct OuterRect {
    PointPt position;
    SizePt size;
};
// The one-time fit, tried every frame until it has run: nothing while the
// monitor size is unknown or below 1; else marks the window fitted, returns the
// zoom to draw with and asks for the zoomed inner size and the centred position.
// Centring uses the outer size the window will have after the resize.
std::optional<float> first_frame_fit(WizardApp& app, std::optional<SizePt> monitor,
                                     std::optional<OuterRect> outer, SizePt inner,
                                     WindowCommands& commands);

// Asks the window back to its normal state when it is maximized or fullscreen.
void guard_window_state(bool maximized, bool fullscreen, WindowCommands& commands);

}  // namespace tamrik
