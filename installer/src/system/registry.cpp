#include "system/registry.h"

#include "text.h"

namespace tamrik {

Result<RegKey, RegistryError> RegKey::create_for_writing(HKEY root, std::string_view subkey) {
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExW(root, to_wide(subkey).c_str(), 0, nullptr,
                                           REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                                           nullptr);
    if (status != ERROR_SUCCESS) return std::unexpected(RegistryError{std::uint32_t(status)});
    return RegKey(key);
}

Result<RegKey, RegistryError> RegKey::open_for_reading(HKEY root, std::string_view subkey) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(root, to_wide(subkey).c_str(), 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS) return std::unexpected(RegistryError{std::uint32_t(status)});
    return RegKey(key);
}

namespace {

Result<void, RegistryError> set_value(const RegKey& key, std::string_view name, DWORD type,
                                      const void* data, DWORD size) {
    const LSTATUS status = RegSetValueExW(key.get(), to_wide(name).c_str(), 0, type,
                                          static_cast<const BYTE*>(data), size);
    if (status != ERROR_SUCCESS) return std::unexpected(RegistryError{std::uint32_t(status)});
    return {};
}

}  // namespace

Result<void, RegistryError> set_string_value(const RegKey& key, std::string_view name,
                                             std::string_view text) {
    const std::wstring wide = to_wide(text);
    const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    return set_value(key, name, REG_SZ, wide.c_str(), bytes);
}

Result<void, RegistryError> set_dword_value(const RegKey& key, std::string_view name,
                                            std::uint32_t value) {
    const DWORD data = value;  // x86-64 is little-endian, as REG_DWORD is
    return set_value(key, name, REG_DWORD, &data, sizeof data);
}

Result<RegValue, RegistryError> query_value(const RegKey& key, std::string_view name) {
    const std::wstring wide_name = to_wide(name);
    RegValue value;
    value.data.resize(2048);
    for (;;) {
        DWORD size = static_cast<DWORD>(value.data.size());
        const LSTATUS status =
            RegQueryValueExW(key.get(), wide_name.c_str(), nullptr, &value.type, value.data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            value.data.resize(std::max<std::size_t>(size, value.data.size() + 1));
            continue;
        }
        if (status != ERROR_SUCCESS) return std::unexpected(RegistryError{std::uint32_t(status)});
        value.data.resize(size);
        return value;
    }
}

}  // namespace tamrik
