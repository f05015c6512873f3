/*
 * Parses the bytes of a PE32+ file in one pass: the DOS header leads to the PE signature, then
 * come the COFF header, the optional header, the section table and finally the resource tree.
 * Parser keeps the sections and the start of the resource tree as it goes, because the later steps
 * turn memory addresses into file offsets with them. Reads go through Bytes, which gives nothing
 * for a field past the end, and the first malformed part ends the parse with a message. The
 * resulting image owns copies of its resource data.
 */
#include "pe_image.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/text.h"
#include "std_path.h"

namespace tamrik::test {
namespace {

constexpr std::uint32_t DIRECTORY_RESOURCE = 2;
constexpr std::uint32_t DIRECTORY_BASE_RELOCATION = 5;
// In a resource entry's first field this bit marks a name instead of a number; in the second, a
// subdirectory instead of data. The other bits are then an offset from the resource root.
constexpr std::uint32_t HIGH_BIT = 0x80000000;

// Little-endian fields at byte offsets, bounds-checked.
class Bytes {
public:
    explicit Bytes(std::span<const std::byte> bytes) : bytes_(bytes) {}

    // Subtracts instead of adding offset and size, so a huge size cannot wrap around. With 10
    // bytes, offset 8 and size 4 fail because only 2 remain.
    bool has(std::size_t offset, std::size_t size) const {
        return offset <= bytes_.size() && size <= bytes_.size() - offset;
    }
    std::optional<std::uint16_t> u16(std::size_t offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
    }
    std::optional<std::uint32_t> u32(std::size_t offset) const {
        if (!has(offset, 4)) return std::nullopt;
        // The lowest byte comes first: 78 56 34 12 reads as 0x12345678.
        return byte(offset) | byte(offset + 1) << 8 | byte(offset + 2) << 16 |
               static_cast<std::uint32_t>(byte(offset + 3)) << 24;
    }
    // Does not check its range; the caller must ask has() first.
    std::span<const std::byte> slice(std::size_t offset, std::size_t size) const {
        return bytes_.subspan(offset, size);
    }

private:
    std::uint32_t byte(std::size_t offset) const { return std::to_integer<std::uint32_t>(bytes_[offset]); }
    std::span<const std::byte> bytes_;
};

// Where a section lies in memory (the virtual fields) and in the file (the raw fields).
struct Section {
    std::uint32_t virtual_address;
    std::uint32_t virtual_size;
    std::uint32_t raw_size;
    std::uint32_t raw_offset;
};

class Parser {
public:
    explicit Parser(std::span<const std::byte> file) : file_(file) {}

    std::expected<PeImage, std::string> parse() {
        PeImage image;
        // The length check comes first, so both this field and the one at 0x3C can be read without
        // testing for nothing.
        if (!file_.has(0, 64) || *file_.u16(0) != 0x5A4D) return fail("no MZ header");
        const std::uint32_t pe = *file_.u32(0x3C);
        // An offset past the end gives an empty optional, which never equals the signature, so it
        // fails here too.
        if (file_.u32(pe) != 0x00004550u) return fail("no PE signature");
        const std::size_t coff = pe + 4;
        const auto machine = file_.u16(coff);
        const auto section_count = file_.u16(coff + 2);
        const auto optional_size = file_.u16(coff + 16);
        if (!machine || !section_count || !optional_size) return fail("truncated COFF header");
        const std::size_t opt = coff + 20;
        // The fixed fields of a PE32+ optional header take 112 bytes. This check covers every
        // dereference up to the directory count at 108, which ends exactly there.
        if (*optional_size < 112 || !file_.has(opt, *optional_size)) return fail("truncated optional header");

        PeHeaders& h = image.headers;
        h.machine = *machine;
        h.magic = *file_.u16(opt);
        // A 32-bit image keeps its directory count at another offset, so it must be turned away
        // before that field is read.
        if (h.magic != 0x20B) return fail("not a PE32+ image");
        h.major_os_version = *file_.u16(opt + 40);
        h.minor_os_version = *file_.u16(opt + 42);
        h.major_subsystem_version = *file_.u16(opt + 48);
        h.minor_subsystem_version = *file_.u16(opt + 50);
        h.subsystem = *file_.u16(opt + 68);
        h.dll_characteristics = *file_.u16(opt + 70);
        const std::uint32_t directory_count = *file_.u32(opt + 108);
        // Address and size of one data directory, or zeros when the declared count or the optional
        // header ends before it. Index 5 starts at opt + 152, so the header must be at least 160
        // bytes long.
        auto directory = [&](std::uint32_t index) -> std::pair<std::uint32_t, std::uint32_t> {
            const std::size_t at = opt + 112 + 8 * std::size_t{index};
            if (index >= directory_count || at + 8 > opt + *optional_size) return {0, 0};
            return {*file_.u32(at), *file_.u32(at + 4)};
        };
        h.base_relocation_size = directory(DIRECTORY_BASE_RELOCATION).second;

        // The section table follows the optional header at its declared size, not at a fixed
        // distance.
        const std::size_t section_table = opt + *optional_size;
        for (std::size_t i = 0; i < *section_count; ++i) {
            const std::size_t at = section_table + 40 * i;
            if (!file_.has(at, 40)) return fail("truncated section table");
            // The file stores the virtual size (at 8) before the virtual address (at 12); they are
            // swapped here to match the order in Section.
            sections_.push_back({*file_.u32(at + 12), *file_.u32(at + 8), *file_.u32(at + 16), *file_.u32(at + 20)});
        }

        const auto [resource_rva, resource_size] = directory(DIRECTORY_RESOURCE);
        // An image without resources is valid and keeps an empty list.
        if (resource_rva != 0 && resource_size != 0) {
            const auto root = file_offset(resource_rva);
            if (!root) return fail("resource directory outside every section");
            // Must be set before walk() and entry_name(), which count their offsets from it.
            resource_root_ = *root;
            if (auto walked = walk(image, 0, 0, {}); !walked) return std::unexpected(walked.error());
        }
        return image;
    }

private:
    static std::unexpected<std::string> fail(std::string what) { return std::unexpected(std::move(what)); }

    // Maps a memory address to a file offset. For a section at 0x1000 with raw size 0x200 and raw
    // offset 0x400, address 0x1010 gives 0x410. If its virtual size is 0x300, address 0x1250 is
    // inside the section but past its raw data, so there is no file offset to give.
    std::optional<std::size_t> file_offset(std::uint32_t rva) const {
        for (const Section& s : sections_) {
            const std::uint32_t extent = std::max(s.virtual_size, s.raw_size);
            if (rva >= s.virtual_address && rva - s.virtual_address < extent) {
                const std::uint32_t delta = rva - s.virtual_address;
                if (delta >= s.raw_size) return std::nullopt;
                return std::size_t{s.raw_offset} + delta;
            }
        }
        return std::nullopt;
    }

    // A name is a 16-bit count followed by that many UTF-16 units, with no terminator.
    std::expected<std::string, std::string> entry_name(std::uint32_t offset) const {
        const std::size_t at = resource_root_ + offset;
        const auto length = file_.u16(at);
        if (!length || !file_.has(at + 2, 2 * std::size_t{*length})) return fail("truncated resource name");
        std::wstring name;
        for (std::size_t i = 0; i < *length; ++i) name.push_back(static_cast<wchar_t>(*file_.u16(at + 2 + 2 * i)));
        return to_utf8(name);
    }

    // Levels: 0 type, 1 id, 2 language; the path holds the entries above.
    std::expected<void, std::string> walk(PeImage& image, std::uint32_t directory_offset, int level,
                                          PeResource path) {
        // A directory has a 16-byte header ending in two counts, named entries and numbered ones.
        // The entries follow it, 8 bytes each, so one loop over the sum reads both kinds.
        const std::size_t at = resource_root_ + directory_offset;
        const auto named = file_.u16(at + 12);
        const auto numbered = file_.u16(at + 14);
        if (!named || !numbered) return fail("truncated resource directory");
        for (std::size_t i = 0; i < std::size_t{*named} + *numbered; ++i) {
            const auto name = file_.u32(at + 16 + 8 * i);
            const auto target = file_.u32(at + 20 + 8 * i);
            if (!name || !target) return fail("truncated resource directory entry");
            // Each entry starts from a fresh copy, so nothing from one sibling leaks into the
            // next.
            PeResource entry = path;
            std::uint32_t number = *name;
            std::string text;
            if (*name & HIGH_BIT) {
                auto read = entry_name(*name & ~HIGH_BIT);
                if (!read) return std::unexpected(read.error());
                number = NAMED_ID;
                text = *read;
            }
            if (level == 0) {
                entry.type = number;
                entry.type_name = text;
            } else if (level == 1) {
                entry.id = number;
                entry.id_name = text;
            } else {
                entry.language = number;
            }
            const bool is_directory = (*target & HIGH_BIT) != 0;
            // Also bounds the recursion: a directory that points back to itself reaches level 2
            // and fails there.
            if (is_directory != (level < 2)) return fail("resource tree is not three levels deep");
            if (is_directory) {
                if (auto walked = walk(image, *target & ~HIGH_BIT, level + 1, entry); !walked) return walked;
                continue;
            }
            // The target counts from the resource root, but the address stored in the data entry
            // is a memory address and has to go through file_offset().
            const auto data_rva = file_.u32(resource_root_ + *target);
            const auto data_size = file_.u32(resource_root_ + *target + 4);
            if (!data_rva || !data_size) return fail("truncated resource data entry");
            const auto data_at = file_offset(*data_rva);
            if (!data_at || !file_.has(*data_at, *data_size)) return fail("resource data outside the file");
            const auto data = file_.slice(*data_at, *data_size);
            entry.data.assign(data.begin(), data.end());
            image.resources.push_back(std::move(entry));
        }
        return {};
    }

    Bytes file_;
    std::vector<Section> sections_;
    std::size_t resource_root_ = 0;
};

}  // namespace

// The span points into this image's own vector, so it is valid only while the image lives and its
// resources are unchanged. The first match wins.
std::span<const std::byte> PeImage::resource(std::uint32_t type, std::uint32_t id,
                                             std::uint32_t language) const {
    for (const PeResource& r : resources) {
        if (r.type == type && r.id == id && r.language == language) return r.data;
    }
    return {};
}

std::expected<PeImage, std::string> parse_pe_image(std::span<const std::byte> file) {
    return Parser(file).parse();
}

std::vector<std::byte> read_file_bytes(const std::string& path_utf8) {
    std::ifstream in(path_from_utf8(path_utf8), std::ios::binary);
    std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> bytes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
    return bytes;
}

std::expected<PeImage, std::string> read_pe_image(const std::string& path_utf8) {
    const std::vector<std::byte> bytes = read_file_bytes(path_utf8);
    // An empty file gives the same message as one that cannot be opened, since both yield no
    // bytes.
    if (bytes.empty()) return std::unexpected("cannot read " + path_utf8);
    return parse_pe_image(bytes);
}

}  // namespace tamrik::test
