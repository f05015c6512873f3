#pragma once
// Turns a fuzzer's bytes into what the targets take.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An argument list: the bytes cut at every NUL, which no argument can hold.
inline std::vector<std::string> arguments_from(std::string_view bytes) {
    std::vector<std::string> args;
    if (bytes.empty()) return args;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nul = bytes.find('\0', start);
        args.emplace_back(bytes.substr(start, nul == std::string_view::npos ? nul : nul - start));
        if (nul == std::string_view::npos) return args;
        start = nul + 1;
    }
}

// A broken property is a finding like a crash: report it and stop, so that
// libFuzzer keeps the input.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

}  // namespace tamrik::fuzz
