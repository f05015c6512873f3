#pragma once
// Ctrl+C and Ctrl+Break in the terminal an installation runs in. Ending the
// process there would cut the installation between two of its steps: the
// next run repairs that, but a person who stops there keeps half of one.
// Ending the process that waits for the elevated copy would leave the copy
// running and the caller without its exit code.
namespace tamrik {

// While it lives, Ctrl+C and Ctrl+Break do not end the process; the
// installation goes on to its end (or takes itself back when it fails), the
// wait for the elevated copy until the copy's exit code is read. Closing the
// terminal, logging off and shutting down still end it. One at a time.
class InterruptDeferral {
public:
    InterruptDeferral();
    ~InterruptDeferral();
    InterruptDeferral(const InterruptDeferral&) = delete;
    InterruptDeferral& operator=(const InterruptDeferral&) = delete;

    // Whether a Ctrl+C or Ctrl+Break came meanwhile.
    bool interrupted() const;

private:
    bool installed_ = false;
};

}  // namespace tamrik
