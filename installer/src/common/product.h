#pragma once
// The product's fixed identity. Every text that names the product, its version
// or its maker comes from here; the resource script is generated from this file.
#include <string_view>

namespace tamrik {

inline constexpr std::string_view PRODUCT_NAME = "Вельмора Лаунчер";
inline constexpr std::string_view PRODUCT_VERSION = "1.0.5";
inline constexpr std::string_view PRODUCT_VERSION_QUAD = "1.0.5.0";
inline constexpr std::string_view PUBLISHER_NAME = "Orlend Studio";

// The product's web site: shown without scheme on the wizard's site button,
// opened with scheme from there, and recorded as URLInfoAbout.
inline constexpr std::string_view PRODUCT_SITE_HOST = "velmora.orlend.studio";
inline constexpr std::string_view PRODUCT_SITE_URL = "https://velmora.orlend.studio";

// The title of the installer's windows and message boxes.
inline constexpr std::string_view SETUP_TITLE = "Вельмора - Установщик";

inline constexpr std::string_view LAUNCHER_EXE_NAME = "VelmoraLauncher.exe";
inline constexpr std::string_view UNINSTALLER_EXE_NAME = "uninstall.exe";

}  // namespace tamrik
