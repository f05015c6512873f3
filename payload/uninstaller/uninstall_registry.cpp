/*
 * Finds, reads and deletes the uninstall entry, which has the same key path under the current
 * user's and the machine's root. The folder search reads the recorded location from both hives,
 * and its result tells the caller which entries to delete.
 */
#include "uninstall_registry.h"

#include <windows.h>

#include "common/text.h"
#include "system/full_path.h"
#include "system/registry.h"
#include "system/registry_text.h"

namespace velmora {
namespace {

HKEY root_of(Hive hive) { return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

}  // namespace

std::string entry_display_path(Hive hive) {
    const char* root = hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\";
    return root + std::string(tamrik::UNINSTALL_KEY_PATH);
}

std::optional<std::string> read_install_location(Hive hive) {
    const auto key = tamrik::RegKey::open_for_reading(root_of(hive), tamrik::UNINSTALL_KEY_PATH);
    if (!key) return std::nullopt;
    const auto value = tamrik::query_value(*key, tamrik::VALUE_INSTALL_LOCATION);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::nullopt;
    // The data is counted in bytes, the view in UTF-16 units: 8 bytes make 4 units, and an odd
    // last byte is dropped. The explicit length means no terminator is needed.
    const std::wstring_view units(reinterpret_cast<const wchar_t*>(value->data.data()),
                                  value->data.size() / sizeof(wchar_t));
    return tamrik::registry_string_text(units, false);
}
// Both hives are returned when both record the folder; a hive without a readable location is
// passed over.
std::vector<Hive> hives_installed_at(const std::string& folder) {
    std::vector<Hive> hives;
    for (const Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        const auto location = read_install_location(hive);
        if (location && tamrik::same_path(*location, folder)) hives.push_back(hive);
    }
    return hives;
}

std::expected<void, std::uint32_t> delete_uninstall_entry(Hive hive) {
    const std::wstring path = tamrik::to_wide(tamrik::UNINSTALL_KEY_PATH);
    const LSTATUS status = RegDeleteTreeW(root_of(hive), path.c_str());
    // A missing key is no error, so a removal that stopped halfway can be run again.
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return {};
    return std::unexpected(static_cast<std::uint32_t>(status));
}

}  // namespace velmora
