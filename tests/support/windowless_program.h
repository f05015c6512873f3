#pragma once
// A program that holds its file while it runs and has no window at all, so
// no close message can reach it: a copy of the system's cmd.exe put at the
// path given, waiting for input that never comes. It ends with its owner.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tamrik::test {

class WindowlessProgram {
public:
    // Copies cmd.exe to `exe_path` (over whatever is there) and starts it.
    static std::optional<WindowlessProgram> start_as(const std::string& exe_path);
    WindowlessProgram(WindowlessProgram&& other) noexcept;
    WindowlessProgram& operator=(WindowlessProgram&&) = delete;
    WindowlessProgram(const WindowlessProgram&) = delete;
    ~WindowlessProgram();

    std::uint32_t id() const { return id_; }
    bool running() const;
    void end();

private:
    WindowlessProgram(HANDLE process, HANDLE input, std::uint32_t id) : process_(process), input_(input), id_(id) {}
    HANDLE process_ = nullptr;
    HANDLE input_ = nullptr;
    std::uint32_t id_ = 0;
};

}  // namespace tamrik::test
