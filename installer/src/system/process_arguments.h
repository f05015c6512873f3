#pragma once
// The process's own arguments as UTF-8, split by the system's rules.
#include <optional>
#include <string>
#include <vector>

namespace tamrik {

// The arguments after the program name; no value when one is not valid
// Unicode, since a lossy conversion could change a path it names.
std::optional<std::vector<std::string>> process_arguments();

}  // namespace tamrik
