/*
 * Runs the window thread's message loop and decides when it draws. Each pass sleeps as long as
 * sleep_limit allows, dispatches queued messages, then asks take_frame whether a frame is due.
 */
#include "wizard/window/message_loop.h"

#include <windows.h>

#include <algorithm>

#include "wizard/window/window_input.h"

namespace tamrik {

// Raises the count instead of adding to it: 1 pending frame becomes 3, not 4, so a burst of events
// builds no backlog.
void FrameSchedule::after_event() { frames_pending_ = std::max(frames_pending_, FRAMES_PER_EVENT); }

void FrameSchedule::repaint_after(std::chrono::milliseconds delay) {
    const auto at = Clock::now() + delay;
    if (!repaint_at_ || at < *repaint_at_) repaint_at_ = at;
}

std::optional<std::chrono::milliseconds> FrameSchedule::sleep_limit() const {
    if (frames_pending_ > 0) return std::chrono::milliseconds(0);
    if (!repaint_at_) return std::nullopt;
    // Rounded up: 0.4 ms left gives 1 ms, where 0 would make the loop spin until the time came.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*repaint_at_ - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

bool FrameSchedule::take_frame() {
    if (repaint_at_ && Clock::now() >= *repaint_at_) {
        repaint_at_.reset();
        frames_pending_ = std::max(frames_pending_, 1);
    }
    if (frames_pending_ <= 0) return false;
    --frames_pending_;
    return true;
}

void run_message_loop(FrameSchedule& schedule, bool& quit, const std::function<void()>& draw_frame) {
    while (!quit) {
        if (const auto limit = schedule.sleep_limit(); !limit || limit->count() > 0) {
            // Sleep until a message arrives or the repaint timer is due.
            const DWORD timeout = limit ? static_cast<DWORD>(limit->count()) : INFINITE;
            MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
        MSG message;
        while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            // Messages left in the queue wait for the next pass; MWMO_INPUTAVAILABLE keeps the
            // wait above from sleeping over them.
            if (is_input_transition(message.message)) break;
        }
        if (quit) break;
        if (schedule.take_frame()) draw_frame();
    }
}

}  // namespace tamrik
