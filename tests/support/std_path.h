#pragma once
// std::filesystem paths from and to the product's UTF-8 text, for the tests'
// own file handling (the product itself works on UTF-8 text and the W calls).
#include <filesystem>
#include <string>
#include <string_view>

#include "common/text.h"

namespace tamrik {

inline std::filesystem::path path_from_utf8(std::string_view utf8) {
#ifdef _WIN32
    return std::filesystem::path(to_wide(utf8));
#else
    return std::filesystem::path(std::string(utf8));  // Linux: native paths are UTF-8 bytes
#endif
}

inline std::string path_to_utf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return to_utf8(path.native());
#else
    return path.string();
#endif
}

}  // namespace tamrik
