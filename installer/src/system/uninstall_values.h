#pragma once
// The twelve values of the uninstall entry, in the order they are written.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamrik {

struct UninstallValue {
    std::string_view name;
    std::variant<std::string, std::uint32_t> data;  // REG_SZ text or REG_DWORD
    friend bool operator==(const UninstallValue&, const UninstallValue&) = default;
};

// The folder is recorded exactly as given; the executables are joined to it.
std::vector<UninstallValue> uninstall_values(std::string_view install_dir);

}  // namespace tamrik
