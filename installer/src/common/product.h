#pragma once
// The product's fixed identity. Every text that names the product, its version
// or its maker comes from here; the resource script is generated from this file.
// The version is a build setting (TAMRIK_VERSION), generated beside the build.
#include <string_view>

#include "product_version.h"

namespace tamrik {

inline constexpr std::string_view PRODUCT_NAME = "Вельмора Лаунчер";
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
