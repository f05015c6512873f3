#pragma once
// The pictures and the license text built into the executable's read-only
// data. Each view stays valid for the life of the process.
#include <cstddef>
#include <span>
#include <string_view>

namespace tamrik {

// The window icon: an ICO file with one 128 x 128, 32-bit image in bitmap form,
// the same image as the executable's own icon.
std::span<const std::byte> window_icon_ico();

// The product image: a 128 x 128 RGBA PNG, decoded by the GUI toolkit.
std::span<const std::byte> favicon_png();

// The license agreement, UTF-8 with line feeds. A NUL follows the last byte
// (outside the view) for interfaces that want a terminated string.
std::string_view license_text();

}  // namespace tamrik
