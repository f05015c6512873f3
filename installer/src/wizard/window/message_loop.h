#pragma once
// The window thread's loop. It sleeps in the message wait and draws a few
// frames after input or a window event, and one when a requested repaint is
// due; one button or key transition is handed to the toolkit per frame, so
// quick press-release pairs are not lost.
#include <chrono>
#include <functional>
#include <optional>

namespace tamrik {

class FrameSchedule {
public:
    using Clock = std::chrono::steady_clock;
    // Input is drawn over a few frames: the frame that sees it, the one that
    // shows what it changed, and one for hover states that follow a page change.
    static constexpr int FRAMES_PER_EVENT = 3;

    void after_event();
    // A frame no later than `delay` from now (the earliest request counts).
    void repaint_after(std::chrono::milliseconds delay);

    // For the loop: how long it may sleep (none: until a message arrives),
    // and whether a frame is to be drawn now (counting it as drawn).
    std::optional<std::chrono::milliseconds> sleep_limit() const;
    bool take_frame();

private:
    int frames_pending_ = FRAMES_PER_EVENT;
    std::optional<Clock::time_point> repaint_at_;
};

// Runs until `quit` is true or WM_QUIT arrives; `draw_frame` draws one frame.
void run_message_loop(FrameSchedule& schedule, bool& quit, const std::function<void()>& draw_frame);

}  // namespace tamrik
