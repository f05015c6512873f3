#pragma once
// Small ZIP archives made in memory for the tests, and the byte edits that
// make archives no writer would produce (wrong CRC, other method, flags).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik::test {

using Bytes = std::vector<std::byte>;

enum class Method { Store, Deflate };

class ZipFixture {
public:
    ZipFixture& file(std::string name, std::string data, Method method = Method::Deflate);
    ZipFixture& folder(std::string name);  // name ends with "/"
    Bytes bytes() const;

private:
    struct Entry {
        std::string name;
        std::string data;
        Method method;
        bool is_folder;
    };
    std::vector<Entry> entries_;
};

// Replaces every occurrence of `from` with `to` (same length); returns the count.
int replace_bytes(Bytes& bytes, std::string_view from, std::string_view to);

// In the local and the central header of the entry with this index: the
// compression method, or the general-purpose flags.
void set_method(Bytes& bytes, int entry, std::uint16_t method);
void set_flags(Bytes& bytes, int entry, std::uint16_t flags);

std::string to_string(std::span<const std::byte> bytes);

// A text of `size` bytes that DEFLATE cannot shrink much.
std::string noisy_text(std::size_t size, std::uint32_t seed = 1);

}  // namespace tamrik::test
