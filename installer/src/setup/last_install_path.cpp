// The folder of the last wizard installation, kept in the vendor key so the
// next wizard run starts there. Every read failure just means "none".
#include "engine/registered_folder.h"
#include "setup/install_locations.h"
#include "setup/registered_installation.h"
#include "system/registry.h"
#include "system/registry_names.h"
#include "system/registry_text.h"

namespace tamrik {

std::optional<std::string> load_last_install_path() {
    const auto key = RegKey::open_for_reading(HKEY_CURRENT_USER, VENDOR_KEY_PATH);
    if (!key) return std::nullopt;
    const auto value = query_value(*key, VALUE_LAST_INSTALL_PATH);
    if (!value) return std::nullopt;
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ && value->type != REG_MULTI_SZ)
        return std::nullopt;
    const std::wstring_view units(reinterpret_cast<const wchar_t*>(value->data.data()),
                                  value->data.size() / sizeof(wchar_t));
    return registry_string_text(units, value->type == REG_MULTI_SZ);
}

Result<void, RegistryError> save_last_install_path(std::string_view folder) {
    const auto key = RegKey::create_for_writing(HKEY_CURRENT_USER, VENDOR_KEY_PATH);
    if (!key) return std::unexpected(key.error());
    return set_string_value(*key, VALUE_LAST_INSTALL_PATH, folder);
}

std::string initial_install_dir() {
    return initial_folder_choice(load_last_install_path(), registered_installation_folder(false),
                                 default_install_dir(false));
}

}  // namespace tamrik
