/*
 * Builds the uninstall entry's values in memory from the installation folder and the product's
 * constants, leaving the registry to the caller.
 */
#include "system/uninstall_values.h"

#include "common/product.h"
#include "common/text.h"
#include "system/registry_names.h"
#include "system/shortcut_names.h"

namespace tamrik {

std::vector<UninstallValue> uninstall_values(std::string_view install_dir) {
    const std::string launcher = join_path(install_dir, LAUNCHER_EXE_NAME);
    // The quotes keep a path with spaces, such as one under C:\Program Files, together as one
    // argument, so that --uninstall starts the next. The icon's path is a plain value and goes
    // without them.
    std::string uninstaller(1, '"');
    uninstaller.append(join_path(install_dir, UNINSTALLER_EXE_NAME)).push_back('"');
    return {
        {VALUE_DISPLAY_NAME, std::string(PRODUCT_NAME)},
        {VALUE_DISPLAY_VERSION, std::string(PRODUCT_VERSION)},
        {VALUE_PUBLISHER, std::string(PUBLISHER_NAME)},
        {VALUE_INSTALL_LOCATION, std::string(install_dir)},
        {VALUE_DISPLAY_ICON, launcher},
        {VALUE_UNINSTALL_STRING, uninstaller + " --uninstall"},
        {VALUE_QUIET_UNINSTALL_STRING, uninstaller + " --uninstall --silent"},
        {VALUE_START_MENU_DIR, std::string(START_MENU_FOLDER_NAME)},
        {VALUE_URL_INFO_ABOUT, std::string(PRODUCT_SITE_URL)},
        {VALUE_NO_MODIFY, std::uint32_t{1}},
        {VALUE_NO_REPAIR, std::uint32_t{1}},
        {VALUE_ESTIMATED_SIZE, ESTIMATED_SIZE_KB},
    };
}

}  // namespace tamrik
