#pragma once
// Environment variables of this process (inherited by the programs it
// starts) set for a while, restored when the owner goes.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamrik::test {

class ScopedEnvironment {
public:
    // Each name to its value; none removes the variable.
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

}  // namespace tamrik::test
