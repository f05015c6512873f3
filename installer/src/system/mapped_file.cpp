/*
 * Maps a whole file into memory and hands out its bytes as a span. Opening goes from file to size
 * to mapping to view, and a failure on the way gives no value. The span is the only state: its
 * start is the address to unmap, and an empty span means that nothing is owned.
 */
#include "system/mapped_file.h"

#include <utility>

#include "common/text.h"
#include "system/handle.h"

namespace tamrik {

std::optional<MappedFile> MappedFile::open(const std::string& path) {
    Handle file(CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // Windows cannot map a file of zero length, and an empty span could not stand for a held view.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return std::nullopt;
    // The view keeps the mapping alive; neither handle is needed after it.
    Handle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return std::nullopt;
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) return std::nullopt;
    MappedFile mapped;
    mapped.bytes_ = {static_cast<const unsigned char*>(view), static_cast<std::size_t>(size.QuadPart)};
    return mapped;
}

MappedFile::MappedFile(MappedFile&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old view goes first, since its address is lost once the span is overwritten.
        release();
        bytes_ = std::exchange(other.bytes_, {});
    }
    return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
    if (!bytes_.empty()) UnmapViewOfFile(bytes_.data());
    bytes_ = {};
}

}  // namespace tamrik
