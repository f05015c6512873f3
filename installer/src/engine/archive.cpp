#include "engine/archive.h"

#include <zip.h>

#include <utility>

namespace tamrik {
namespace {

std::string libzip_text(zip_error_t* error) { return zip_error_strerror(error); }

// The reader's errors as the installer names them: broken archives, features
// it does not read, missing entries, passwords, and everything else as i/o.
ZipError zip_error_from(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOENT:
        case ZIP_ER_DELETED:
            return {ZipError::Kind::FileNotFound, {}, {}};
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return {ZipError::Kind::InvalidPassword, {}, {}};
        case ZIP_ER_MULTIDISK:
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_OPNOTSUPP:
            return {ZipError::Kind::UnsupportedArchive, libzip_text(error), {}};
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_EOF:
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
        case ZIP_ER_CHANGED:
        case ZIP_ER_INVAL:
        case ZIP_ER_INTERNAL:
            return {ZipError::Kind::InvalidArchive, libzip_text(error), {}};
        default:
            return {ZipError::Kind::Io, {}, OsError::described(libzip_text(error))};
    }
}

// libzip calls an index past the end an invalid argument; it is a missing entry.
ZipError no_such_entry() { return {ZipError::Kind::FileNotFound, {}, {}}; }

// An error while reading an entry's data belongs to the file-system side of
// the extraction; a CRC-32 mismatch has its own fixed text.
OsError read_error_from(zip_error_t* error) {
    if (zip_error_code_zip(error) == ZIP_ER_CRC) return OsError::described("Invalid checksum");
    return OsError::described(libzip_text(error));
}

}  // namespace

struct ZipArchive::State {
    zip_t* archive = nullptr;
    ~State() {
        if (archive) zip_discard(archive);  // read-only: nothing to write back
    }
};

struct ZipEntryStream::State {
    zip_file_t* file = nullptr;
    ~State() {
        if (file) zip_fclose(file);
    }
};

Result<ZipArchive, ZipError> ZipArchive::open_memory(std::span<const std::byte> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        ZipError mapped = zip_error_from(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(mapped));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        ZipError mapped = zip_error_from(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(mapped));
    }
    zip_error_fini(&error);
    auto state = std::make_unique<State>();
    state->archive = archive;  // owns the source from here on
    return ZipArchive(std::move(state));
}

ZipArchive::ZipArchive(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::uint64_t ZipArchive::entry_count() const {
    const zip_int64_t n = zip_get_num_entries(state_->archive, 0);
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

Result<ZipEntryInfo, ZipError> ZipArchive::entry(std::uint64_t index) const {
    if (index >= entry_count()) return std::unexpected(no_such_entry());
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(state_->archive, index, 0, &stat) != 0)
        return std::unexpected(zip_error_from(zip_get_error(state_->archive)));
    ZipEntryInfo info;
    if (stat.valid & ZIP_STAT_NAME) info.name = stat.name;
    if (stat.valid & ZIP_STAT_SIZE) info.size = stat.size;
    return info;
}

Result<ZipEntryStream, ZipError> ZipArchive::open_entry(std::uint64_t index) const {
    if (index >= entry_count()) return std::unexpected(no_such_entry());
    zip_file_t* file = zip_fopen_index(state_->archive, index, 0);
    if (!file) return std::unexpected(zip_error_from(zip_get_error(state_->archive)));
    auto state = std::make_unique<ZipEntryStream::State>();
    state->file = file;
    return ZipEntryStream(std::move(state));
}

ZipEntryStream::ZipEntryStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipEntryStream::ZipEntryStream(ZipEntryStream&&) noexcept = default;
ZipEntryStream& ZipEntryStream::operator=(ZipEntryStream&&) noexcept = default;
ZipEntryStream::~ZipEntryStream() = default;

Result<std::size_t, OsError> ZipEntryStream::read(std::span<std::byte> buffer) {
    // The CRC-32 is compared when a read reaches the end of the data.
    const zip_int64_t n = zip_fread(state_->file, buffer.data(), buffer.size());
    if (n < 0) return std::unexpected(read_error_from(zip_file_get_error(state_->file)));
    return static_cast<std::size_t>(n);
}

}  // namespace tamrik
