#pragma once
// A small reader of PE32+ executables for tests: the header fields Windows
// looks at, and the resource tree flattened into (type, id, language) leaves.
// Reads the file bytes only; needs nothing from Windows.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace tamrik::test {

struct PeHeaders {
    std::uint16_t machine = 0;
    std::uint16_t magic = 0;  // 0x20B for PE32+
    std::uint16_t major_os_version = 0;
    std::uint16_t minor_os_version = 0;
    std::uint16_t major_subsystem_version = 0;
    std::uint16_t minor_subsystem_version = 0;
    std::uint16_t subsystem = 0;
    std::uint16_t dll_characteristics = 0;
    std::uint32_t base_relocation_size = 0;  // size of the relocation directory
};

// Types and ids given by name (not by number) carry NAMED_ID and their name.
inline constexpr std::uint32_t NAMED_ID = 0xFFFFFFFF;

struct PeResource {
    std::uint32_t type = 0;
    std::string type_name;  // UTF-8, only when type == NAMED_ID
    std::uint32_t id = 0;
    std::string id_name;    // UTF-8, only when id == NAMED_ID
    std::uint32_t language = 0;
    std::vector<std::byte> data;
};

struct PeImage {
    PeHeaders headers;
    std::vector<PeResource> resources;  // in the order of the resource tree

    // The data of the one resource with these numbers; empty when absent.
    std::span<const std::byte> resource(std::uint32_t type, std::uint32_t id,
                                        std::uint32_t language) const;
};

// A description of what is malformed when the bytes are not a PE32+ image
// with a well-formed resource tree.
std::expected<PeImage, std::string> parse_pe_image(std::span<const std::byte> file);
std::expected<PeImage, std::string> read_pe_image(const std::string& path_utf8);

std::vector<std::byte> read_file_bytes(const std::string& path_utf8);

}  // namespace tamrik::test
