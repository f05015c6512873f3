/*
 * Collects entries in a ZipFixture and lets bytes() write them with libzip into a memory buffer,
 * which is read back as a vector. The free functions then edit such an archive in place and keep
 * its length, so the offsets stored in it still hold. They leave the stored checksums as they
 * were, which is how a changed content comes to disagree with its CRC. Failures throw instead of
 * returning a partial archive.
 */
#include "zip_fixture.h"

#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace tamrik::test {
namespace {

constexpr std::string_view LOCAL_SIGNATURE = "PK\x03\x04";
constexpr std::string_view CENTRAL_SIGNATURE = "PK\x01\x02";

// Counts from 0, so n = 1 gives the second match. Matching goes by the four signature bytes alone,
// so the entries' data should not contain them.
std::size_t nth_header(const Bytes& bytes, std::string_view signature, int n) {
    const std::string text = to_string(bytes);
    std::size_t at = text.find(signature);
    for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find(signature, at + 4);
    if (at == std::string::npos) throw std::runtime_error("zip fixture: header not found");
    return at;
}

// ZIP fields are little-endian: 0x0102 is stored as 02 01. at() throws if the field would lie past
// the end.
void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = std::byte(value & 0xFF);
    bytes.at(at + 1) = std::byte(value >> 8);
}

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("zip fixture: ") + what);
}

}  // namespace

ZipFixture& ZipFixture::file(std::string name, std::string data, Method method) {
    entries_.push_back({std::move(name), std::move(data), method, false});
    return *this;
}

ZipFixture& ZipFixture::folder(std::string name) {
    entries_.push_back({std::move(name), {}, Method::Store, true});
    return *this;
}

Bytes ZipFixture::bytes() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    check(target != nullptr, "buffer");
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    check(archive != nullptr, "open");
    // Closing the archive drops the reference that zip_open_from_source took over. The extra one
    // taken here is given back by zip_source_free below.
    zip_source_keep(target);  // read back after zip_close
    for (const Entry& entry : entries_) {
        zip_int64_t index;
        if (entry.is_folder) {
            // zip_dir_add would append its own "/"; a folder entry is a name ending in one.
            zip_source_t* empty = zip_source_buffer(archive, nullptr, 0, 0);
            index = zip_file_add(archive, entry.name.c_str(), empty, ZIP_FL_ENC_UTF_8);
        } else {
            // With 0 as the last argument libzip neither copies nor frees the data. It reads it in
            // zip_close, so entries_ must stay unchanged until then.
            zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        }
        // Without ZIP_FL_OVERWRITE, adding a name twice gives a negative index and ends here.
        check(index >= 0, "add");
        const bool deflate = entry.method == Method::Deflate && !entry.is_folder;
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The entries are compressed and written only now, so a failure to read or pack one shows up
    // here.
    check(zip_close(archive) == 0, "close");

    check(zip_source_open(target) == 0, "reopen");
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size field means something only if its bit is set in valid.
    check(zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE), "stat");
    Bytes out(stat.size);
    check(zip_source_read(target, out.data(), out.size()) == static_cast<zip_int64_t>(out.size()),
          "read");
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

int replace_bytes(Bytes& bytes, std::string_view from, std::string_view to) {
    // An empty from would match at every position, and another length would shift everything
    // behind it.
    if (from.size() != to.size() || from.empty()) throw std::invalid_argument("replace_bytes");
    int count = 0;
    // If the archive is shorter than from, the condition fails at once and the count is 0.
    for (std::size_t at = 0; at + from.size() <= bytes.size(); ++at) {
        if (std::memcmp(bytes.data() + at, from.data(), from.size()) == 0) {
            std::memcpy(bytes.data() + at, to.data(), to.size());
            ++count;
        }
    }
    return count;
}

void set_method(Bytes& bytes, int entry, std::uint16_t method) {
    // The central header has one more two-byte field near its start, so the same field sits 2
    // bytes further on there: 8 and 10 for the method, 6 and 8 for the flags.
    put16(bytes, nth_header(bytes, LOCAL_SIGNATURE, entry) + 8, method);
    put16(bytes, nth_header(bytes, CENTRAL_SIGNATURE, entry) + 10, method);
}

void set_flags(Bytes& bytes, int entry, std::uint16_t flags) {
    put16(bytes, nth_header(bytes, LOCAL_SIGNATURE, entry) + 6, flags);
    put16(bytes, nth_header(bytes, CENTRAL_SIGNATURE, entry) + 8, flags);
}

std::string to_string(std::span<const std::byte> bytes) {
    // The size is passed along because an archive contains zero bytes, which would otherwise end
    // the text early.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string noisy_text(std::size_t size, std::uint32_t seed) {
    std::string text(size, '\0');
    // Unsigned arithmetic wraps, so a given seed yields the same bytes on every run.
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        // Takes the top 8 bits, as the low bits of such a generator repeat after a short period.
        // The result can be any byte, zero included.
        c = static_cast<char>(state >> 24);
    }
    return text;
}

}  // namespace tamrik::test
