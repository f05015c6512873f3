/*
 * Opens registry keys and reads or writes their values over UTF-8 names. Both ways of opening give
 * a RegKey that carries a readable name beside its handle. The typed setters prepare the bytes and
 * a display text, then share set_value, which writes and logs. Reading returns the raw bytes with
 * their type, left to the caller to interpret.
 */
#include "system/registry.h"

#include "common/run_log.h"
#include "common/text.h"

namespace tamrik {
namespace {

std::string key_name(HKEY root, std::string_view subkey) {
    // Serves as text for the log, while opening uses the handle itself, so another root can show
    // simply as "HKEY".
    const std::string_view root_name = root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE"
                                       : root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER"
                                                                   : "HKEY";
    return std::string(root_name) + "\\" + std::string(subkey);
}

}  // namespace

Result<RegKey, RegistryError> RegKey::create_for_writing(HKEY root, std::string_view subkey) {
    HKEY key = nullptr;
    // Opens the key when it exists and creates it otherwise, missing parents included. KEY_WRITE
    // does not allow reading values, so query_value needs a key from open_for_reading.
    const LSTATUS status = RegCreateKeyExW(root, to_wide(subkey).c_str(), 0, nullptr,
                                           REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                                           nullptr);
    if (status != ERROR_SUCCESS) return std::unexpected(RegistryError{std::uint32_t(status)});
    return RegKey(key, key_name(root, subkey));
}

Result<RegKey, RegistryError> RegKey::open_for_reading(HKEY root, std::string_view subkey) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(root, to_wide(subkey).c_str(), 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS) return std::unexpected(RegistryError{std::uint32_t(status)});
    return RegKey(key, key_name(root, subkey));
}

namespace {

// `shown` is the value as the log shows it.
Result<void, RegistryError> set_value(const RegKey& key, std::string_view name, DWORD type,
                                      const void* data, DWORD size, std::string_view shown) {
    // Registry functions return their error code instead of setting the last error, so the status
    // is what is tested and passed on.
    const LSTATUS status = RegSetValueExW(key.get(), to_wide(name).c_str(), 0, type,
                                          static_cast<const BYTE*>(data), size);
    // Built once so that success and failure log the same text, for example
    // HKEY_CURRENT_USER\Sub\Size = 5 (REG_DWORD).
    const std::string value = key.name() + "\\" + std::string(name) + " = " + std::string(shown);
    if (status != ERROR_SUCCESS) {
        log_error("registry value not written: " + value + " (status " + std::to_string(status) + ")");
        return std::unexpected(RegistryError{std::uint32_t(status)});
    }
    log_info("registry value written: " + value);
    return {};
}

}  // namespace

Result<void, RegistryError> set_string_value(const RegKey& key, std::string_view name,
                                             std::string_view text) {
    const std::wstring wide = to_wide(text);
    // The size is in bytes and includes the terminating NUL, as REG_SZ requires: "abc" gives (3 +
    // 1) * 2 = 8.
    const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    std::string shown(1, '"');
    shown.append(text).append("\" (REG_SZ)");
    return set_value(key, name, REG_SZ, wide.c_str(), bytes, shown);
}

Result<void, RegistryError> set_dword_value(const RegKey& key, std::string_view name,
                                            std::uint32_t value) {
    const DWORD data = value;  // x86-64 is little-endian, as REG_DWORD is
    return set_value(key, name, REG_DWORD, &data, sizeof data, std::to_string(value) + " (REG_DWORD)");
}

Result<RegValue, RegistryError> query_value(const RegKey& key, std::string_view name) {
    const std::wstring wide_name = to_wide(name);
    RegValue value;
    // Large enough for common values to be read in one call; a longer one goes round the loop
    // again.
    value.data.resize(2048);
    for (;;) {
        // Set anew on each pass, because the call overwrites it with the size of the data.
        DWORD size = static_cast<DWORD>(value.data.size());
        const LSTATUS status =
            RegQueryValueExW(key.get(), wide_name.c_str(), nullptr, &value.type, value.data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            // A value of 5000 bytes grows the buffer from 2048 to 5000. The extra byte in the
            // other choice makes the buffer grow on each retry, even if the reported size is no
            // larger. The value may change between calls, hence a loop and not a single retry.
            value.data.resize(std::max<std::size_t>(size, value.data.size() + 1));
            continue;
        }
        if (status != ERROR_SUCCESS) return std::unexpected(RegistryError{std::uint32_t(status)});
        // Cuts the buffer to what was stored, so a REG_DWORD comes back as 4 bytes and not 2048.
        value.data.resize(size);
        return value;
    }
}

}  // namespace tamrik
