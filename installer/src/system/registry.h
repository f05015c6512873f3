#pragma once
// The registry behind one small module: an owning key handle, the two value
// writers and a value reader. Statuses are the registry calls' own codes.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/install_types.h"

namespace tamrik {

class RegKey {
public:
    RegKey() = default;
    RegKey(RegKey&& other) noexcept
        : key_(std::exchange(other.key_, nullptr)), name_(std::move(other.name_)) {}
    RegKey& operator=(RegKey&& other) noexcept {
        if (this != &other) {
            reset();
            key_ = std::exchange(other.key_, nullptr);
            name_ = std::move(other.name_);
        }
        return *this;
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { reset(); }

    // RegCreateKeyExW: no class, non-volatile, KEY_WRITE, default security.
    static Result<RegKey, RegistryError> create_for_writing(HKEY root, std::string_view subkey);
    // RegOpenKeyExW with KEY_READ.
    static Result<RegKey, RegistryError> open_for_reading(HKEY root, std::string_view subkey);

    HKEY get() const { return key_; }
    // "HKEY_CURRENT_USER\Software\...", for the run's log.
    const std::string& name() const { return name_; }

private:
    RegKey(HKEY key, std::string name) : key_(key), name_(std::move(name)) {}
    void reset() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY key_ = nullptr;
    std::string name_;
};

// REG_SZ: UTF-16 with its terminating NUL counted in the byte count.
Result<void, RegistryError> set_string_value(const RegKey& key, std::string_view name,
                                             std::string_view text);
// REG_DWORD: four bytes, little-endian.
Result<void, RegistryError> set_dword_value(const RegKey& key, std::string_view name,
                                            std::uint32_t value);

struct RegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};
// Starts with a 2 KiB buffer and grows it as long as the value is larger.
Result<RegValue, RegistryError> query_value(const RegKey& key, std::string_view name);

}  // namespace tamrik
