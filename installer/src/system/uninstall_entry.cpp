/*
 * Writes the product's uninstall entry to the registry and reads two of its texts back. The key
 * path is the same in both directions and all_users picks the hive, so an entry is found only with
 * the flag it was written with. Writing reports its first error, while reading turns every
 * obstacle, from a missing key to an empty text, into no value.
 */
#include "system/uninstall_entry.h"

#include "system/registry.h"
#include "system/registry_names.h"
#include "system/registry_text.h"
#include "system/uninstall_values.h"

namespace tamrik {

Result<void, RegistryError> register_uninstall(std::string_view install_dir, bool all_users) {
    const auto key = RegKey::create_for_writing(all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                                                UNINSTALL_KEY_PATH);
    if (!key) return std::unexpected(key.error());
    for (const UninstallValue& value : uninstall_values(install_dir)) {
        // The alternative held by the variant decides the registry type, so the list alone settles
        // how a value is stored.
        const auto written =
            std::holds_alternative<std::string>(value.data)
                ? set_string_value(*key, value.name, std::get<std::string>(value.data))
                : set_dword_value(*key, value.name, std::get<std::uint32_t>(value.data));
        if (!written) return written;
    }
    return {};
}

namespace {

std::optional<std::string> registered_text(bool all_users, std::string_view name) {
    const auto key = RegKey::open_for_reading(all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, UNINSTALL_KEY_PATH);
    if (!key) return std::nullopt;
    const auto value = query_value(*key, name);
    // Checked before the bytes are read as characters: a REG_DWORD's four bytes would otherwise
    // pass for two UTF-16 units.
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::nullopt;
    // The data is counted in bytes, the view in units: 26 bytes make 13 units, and an odd 27th
    // byte is dropped by the division.
    const std::wstring_view units(reinterpret_cast<const wchar_t*>(value->data.data()),
                                  value->data.size() / sizeof(wchar_t));
    std::string text = registry_string_text(units, false);
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> registered_install_location(bool all_users) {
    return registered_text(all_users, VALUE_INSTALL_LOCATION);
}

std::optional<std::string> registered_display_version(bool all_users) {
    return registered_text(all_users, VALUE_DISPLAY_VERSION);
}

}  // namespace tamrik
