#pragma once
// The GDI objects of the wizard's window: its icon, made from decoded
// pixels, the background brush of its class, and the paint of a frame drawn
// in software.
#include <windows.h>

#include <memory>
#include <type_traits>

#include "wizard/render/images.h"
#include "wizard/render/soft_raster.h"
#include "wizard/widgets/palette.h"

namespace tamrik {

struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

// A 32-bit icon with alpha from RGBA pixels; none when GDI refuses.
IconHandle icon_from_pixels(const ui::RgbaImage& image);

// A solid brush of a palette colour.
GdiObject solid_brush(Rgb color);

// Answers WM_PAINT with the software frame's pixels (the part of the client
// area the canvas does not cover keeps the class brush's colour).
void paint_canvas(HWND window, const soft::Canvas& canvas, HBRUSH background);

// Hands what was painted to the display at once: the batched GDI calls, and a
// look at the message queue, where the system passes painted windows on to
// the screen (Wine's X driver does), instead of after the work that follows.
void show_painted_now(HWND window);

}  // namespace tamrik
