#pragma once
// The ZIP reader over bytes in memory (libzip): entries by index, their names
// and sizes, and a decompressing stream that checks CRC-32 at the end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/install_types.h"

namespace tamrik {

struct ZipEntryInfo {
    std::string name;  // as stored, UTF-8
    std::uint64_t size = 0;  // uncompressed
};

class ZipEntryStream;

class ZipArchive {
public:
    // Reads the bytes in place; they must outlive the archive. Nothing is copied.
    static Result<ZipArchive, ZipError> open_memory(std::span<const std::byte> bytes);

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    std::uint64_t entry_count() const;
    Result<ZipEntryInfo, ZipError> entry(std::uint64_t index) const;
    Result<ZipEntryStream, ZipError> open_entry(std::uint64_t index) const;

private:
    struct State;
    explicit ZipArchive(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Reads one entry's decompressed data; must not outlive its ZipArchive.
class ZipEntryStream {
public:
    ZipEntryStream(ZipEntryStream&&) noexcept;
    ZipEntryStream& operator=(ZipEntryStream&&) noexcept;
    ~ZipEntryStream();

    // Fills up to buffer.size() bytes; 0 at the end. A CRC-32 mismatch at the
    // end of the data is an error ("Invalid checksum").
    Result<std::size_t, OsError> read(std::span<std::byte> buffer);

private:
    friend class ZipArchive;
    struct State;
    explicit ZipEntryStream(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tamrik
