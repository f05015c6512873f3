/*
 * Turns pixels held in memory into what GDI shows: an icon built from RGBA bytes, and a software
 * frame copied to the window on WM_PAINT. The icon's bitmaps live in owning handles, so an early
 * return frees what was made so far. Painting only copies the last canvas; show_painted_now drives
 * pending paints through the window procedure without waiting for the message loop.
 */
#include "wizard/window/window_gdi.h"

#include <algorithm>

namespace tamrik {

IconHandle icon_from_pixels(const ui::RgbaImage& image) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
    header.bV5Height = -image.height;  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    // Read as little-endian 32-bit values, these masks order the bytes in memory as blue, green,
    // red, alpha.
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    GdiObject color(CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &bits, nullptr, 0));
    ReleaseDC(nullptr, screen);
    if (!color || bits == nullptr) return nullptr;
    auto* target = static_cast<unsigned char*>(bits);
    // Swaps red and blue on the way: bytes 10, 20, 30, 255 are stored as 30, 20, 10, 255.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        target[i + 0] = image.rgba[i + 2];
        target[i + 1] = image.rgba[i + 1];
        target[i + 2] = image.rgba[i + 0];
        target[i + 3] = image.rgba[i + 3];
    }
    GdiObject mask(CreateBitmap(image.width, image.height, 1, 1, nullptr));
    if (!mask) return nullptr;
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = static_cast<HBITMAP>(mask.get());
    info.hbmColor = static_cast<HBITMAP>(color.get());
    // The icon gets its own copies of both bitmaps, so the handles may delete them on return.
    return IconHandle(CreateIconIndirect(&info));
}

GdiObject solid_brush(Rgb color) { return GdiObject(CreateSolidBrush(RGB(color.r, color.g, color.b))); }

namespace {

// BeginPaint and its EndPaint, on every path.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return dc_; }
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND window_;
    // Must stay declared before dc_: members are initialised in this order, and a later zeroing
    // would wipe what BeginPaint filled in for EndPaint.
    PAINTSTRUCT paint_{};
    HDC dc_;
};

}  // namespace

void paint_canvas(HWND window, const soft::Canvas& canvas, HBRUSH background) {
    PaintScope paint(window);
    if (paint.dc() == nullptr) return;
    if (canvas.width > 0 && canvas.height > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = canvas.width;
        info.bmiHeader.biHeight = -canvas.height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(paint.dc(), 0, 0, static_cast<DWORD>(canvas.width), static_cast<DWORD>(canvas.height), 0,
                          0, 0, static_cast<UINT>(canvas.height), canvas.pixels.data(), &info, DIB_RGB_COLORS);
    }
    // A client area larger than the frame (a size change on its way).
    RECT client{};
    GetClientRect(window, &client);
    // The two strips meet without overlap: an 800x600 canvas in a 1000x700 client fills x 800-1000
    // at full height, then y 600-700 up to x 800.
    if (client.right > canvas.width) {
        const RECT right{canvas.width, 0, client.right, client.bottom};
        FillRect(paint.dc(), &right, background);
    }
    if (client.bottom > canvas.height) {
        const RECT below{0, canvas.height, std::min<LONG>(client.right, canvas.width), client.bottom};
        FillRect(paint.dc(), &below, background);
    }
}

void show_painted_now(HWND window) {
    GdiFlush();
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // PM_REMOVE does not take WM_PAINT from the queue; the loop ends because handling it validates
    // the window through BeginPaint.
    MSG message;
    // Only the paint messages: input waits for the loop and its frames.
    while (PeekMessageW(&message, window, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace tamrik
