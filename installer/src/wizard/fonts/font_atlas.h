#pragma once
// The wizard's fonts of one window: one per text size, the glyphs each size
// has needed, the embedded face and the system's fonts for other scripts.
// The window host keeps one set for the window's life and makes it the
// current one; the font functions of ui.h work on the current set, on the
// window's thread only.
#include <memory>

namespace tamrik::ui {

class FontSet {
public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

// Makes `fonts` the current set; nullptr when the window goes.
void use_fonts(FontSet* fonts);

}  // namespace tamrik::ui
