#include "uninstall_registry.h"

#include <windows.h>

#include <utility>

#include "folder_paths.h"
#include "text.h"

namespace velmora {
namespace {

class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    HKEY get() const { return key_; }
    HKEY* out() { return &key_; }

private:
    HKEY key_ = nullptr;
};

HKEY root_of(Hive hive) { return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

}  // namespace

std::string entry_display_path(Hive hive) {
    const char* root = hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\";
    return root + std::string(tamrik::UNINSTALL_KEY_PATH);
}

std::optional<std::string> read_install_location(Hive hive) {
    RegKey key;
    const std::wstring path = tamrik::to_wide(tamrik::UNINSTALL_KEY_PATH);
    if (RegOpenKeyExW(root_of(hive), path.c_str(), 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    const std::wstring name = tamrik::to_wide(tamrik::VALUE_INSTALL_LOCATION);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The stored text may or may not carry its terminator.
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return tamrik::to_utf8(value);
}

std::vector<Hive> hives_installed_at(const std::string& folder) {
    std::vector<Hive> hives;
    for (const Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        const auto location = read_install_location(hive);
        if (location && same_path(*location, folder)) hives.push_back(hive);
    }
    return hives;
}

std::expected<void, std::uint32_t> delete_uninstall_entry(Hive hive) {
    const std::wstring path = tamrik::to_wide(tamrik::UNINSTALL_KEY_PATH);
    const LSTATUS status = RegDeleteTreeW(root_of(hive), path.c_str());
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return {};
    return std::unexpected(static_cast<std::uint32_t>(status));
}

}  // namespace velmora
