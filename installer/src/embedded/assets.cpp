/*
 * Turns the labels around each embedded file into a view without copying: the first label is the
 * start, and its distance to the end label is the length.
 */
#include "embedded/assets.h"

// Begin and end labels of each file placed by installer/assets/assets.S.
extern "C" {
// Declared as arrays so that the name itself is the label's address.
extern const std::byte tamrik_window_icon_ico[];
extern const std::byte tamrik_window_icon_ico_end[];
extern const std::byte tamrik_favicon_png[];
extern const std::byte tamrik_favicon_png_end[];
extern const char tamrik_license_text[];
extern const char tamrik_license_text_end[];
}

namespace tamrik {

std::span<const std::byte> window_icon_ico() {
    return {tamrik_window_icon_ico, tamrik_window_icon_ico_end};
}

std::span<const std::byte> favicon_png() {
    return {tamrik_favicon_png, tamrik_favicon_png_end};
}

std::string_view license_text() {
    return {tamrik_license_text, static_cast<std::size_t>(tamrik_license_text_end - tamrik_license_text)};
}

}  // namespace tamrik
