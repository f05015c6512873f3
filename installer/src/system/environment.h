#pragma once
// The process environment, read as Unicode.
#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

// The variable's value; absent when it is not set, its value is not valid
// UTF-16, or the name cannot name a variable (empty, "=" or NUL inside).
std::optional<std::string> env_var(std::string_view name);

}  // namespace tamrik
