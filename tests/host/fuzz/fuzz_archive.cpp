// The ZIP reader the installer extracts with, on any bytes: opening, the
// entry directory, the safe path of every name, the required space, and each
// entry's data streamed through the extraction's 8 KiB buffer, CRC check
// included. Data is read up to a bound so that a small bomb stays quick.
#include <array>

#include "engine/archive.h"
#include "engine/install_locations.h"
#include "engine/safe_path.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamrik;
    using fuzz::require;
    const auto archive = ZipArchive::open_memory({reinterpret_cast<const std::byte*>(data), size});
    if (!archive) return 0;
    require(required_space_mb(*archive) >= 1, "some space is always required");

    std::array<std::byte, 8 * 1024> buffer;
    std::size_t budget = 4 * 1024 * 1024;
    const std::uint64_t count = archive->entry_count();
    for (std::uint64_t i = 0; i < count && i < 256; ++i) {
        const auto info = archive->entry(i);
        if (!info) continue;
        if (const auto relative = safe_relative_path(info->name))
            require(*relative == info->name, "an accepted name is kept as it is");
        auto stream = archive->open_entry(i);
        if (!stream) continue;
        std::uint64_t read = 0;
        while (budget > 0) {
            const auto got = stream->read(std::span(buffer).first(std::min(buffer.size(), budget)));
            if (!got || *got == 0) break;
            require(*got <= buffer.size(), "a read fits the buffer");
            read += *got;
            budget -= *got;
        }
        (void)read;
    }
    return 0;
}
