#pragma once
// A file read in place: mapped read-only into memory for as long as the
// owner keeps it, so that large files cost address space, not private memory.
#include <windows.h>

#include <optional>
#include <span>
#include <string>

namespace tamrik {

class MappedFile {
public:
    // None when the file cannot be opened or mapped, or is empty.
    static std::optional<MappedFile> open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const unsigned char> bytes() const { return bytes_; }

private:
    MappedFile() = default;
    void release();
    std::span<const unsigned char> bytes_;
};

}  // namespace tamrik
