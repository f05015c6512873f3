// The ZIP reader over bytes in memory: entries, streamed data with its CRC-32
// check, and the reader's errors in the installer's terms.
#include "engine/archive.h"

#include <gtest/gtest.h>

#include <array>

#include "system/error_text.h"
#include "zip_fixture.h"

namespace tamrik {
namespace {

using test::Bytes;
using test::Method;
using test::ZipFixture;

// Reads the entry to its end through an 8 KiB buffer, as the extraction does.
Result<std::string, OsError> read_all(const ZipArchive& archive, std::uint64_t index) {
    auto stream = archive.open_entry(index);
    // The stream's error has another type, so it is turned into text to give this helper a single
    // error type. The prefix tells a failed open from a failed read.
    if (!stream) return std::unexpected(OsError::described("open failed: " + error_text(stream.error())));
    std::array<std::byte, 8192> buffer;
    std::string data;
    for (;;) {
        const auto got = stream->read(buffer);
        if (!got) return std::unexpected(got.error());
        // Zero bytes mark the end of the entry. Reading up to that point matters, because a wrong
        // checksum is reported only at the end of the data; what was collected before an error is
        // dropped.
        if (*got == 0) return data;
        // Only the first *got bytes belong to this read; the rest of the buffer is left over from
        // earlier ones.
        data += test::to_string(std::span(buffer).first(*got));
    }
}

// Returns "opened" on success, so a comparison with an error message fails with readable text
// instead of asking a successful result for its error.
std::string open_error_text(const Bytes& bytes) {
    auto archive = ZipArchive::open_memory(bytes);
    return archive ? "opened" : error_text(InstallError{archive.error()});
}

TEST(ArchiveTests, ListsEntriesInOrderWithNamesAndSizes) {
    // At 8,192 bytes a read, 100,000 bytes take at least 13 reads, so joining the pieces is tested
    // too.
    const std::string big = test::noisy_text(100'000);
    // The set mixes a large file, a folder entry, a stored file whose parent "sub/deeper/" has no
    // entry of its own, and an empty file with a Cyrillic name.
    const Bytes bytes = ZipFixture()
                            .file("VelmoraLauncher.exe", big)
                            .folder("sub/")
                            .file("sub/deeper/file.bin", "small", Method::Store)
                            .file("Вельмора.txt", "")
                            .bytes();
    auto archive = ZipArchive::open_memory(bytes);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->entry_count(), 4u);
    const std::pair<std::string, std::uint64_t> expected[] = {
        {"VelmoraLauncher.exe", big.size()}, {"sub/", 0}, {"sub/deeper/file.bin", 5},
        {"Вельмора.txt", 0}};
    for (std::uint64_t i = 0; i < 4; ++i) {
        const auto info = archive->entry(i);
        ASSERT_TRUE(info) << i;
        EXPECT_EQ(info->name, expected[i].first);
        EXPECT_EQ(info->size, expected[i].second);
    }
    // The result is compared with the text directly: a result holding an error is unequal to any
    // text, so a failed read fails here too.
    EXPECT_EQ(read_all(*archive, 0), big);
    EXPECT_EQ(read_all(*archive, 2), "small");
    EXPECT_EQ(read_all(*archive, 3), "");
}

TEST(ArchiveTests, ReadsTheBytesInPlace) {
    // Stored, not compressed, so the text lies in the archive as plain bytes that can be found and
    // replaced.
    Bytes bytes = ZipFixture().file("a.txt", "in place", Method::Store).bytes();
    auto archive = ZipArchive::open_memory(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(read_all(*archive, 0), "in place");
    // The archive holds no copy: a change to the bytes shows in what it reads.
    ASSERT_EQ(test::replace_bytes(bytes, "in place", "in PLACE"), 1);
    // The replacement has the same length, so offsets still hold and only the stored CRC-32 no
    // longer fits. The checksum failure is the proof that the new bytes were read.
    const auto changed = read_all(*archive, 0);
    ASSERT_FALSE(changed);
    EXPECT_EQ(error_text(InstallError{changed.error()}), "io: Invalid checksum");
}

TEST(ArchiveTests, AnEntryWithAWrongChecksumFailsAtTheEndOfItsData) {
    // Larger than the buffer, so the first reads succeed and only the end fails.
    const std::string data = test::noisy_text(20'000, 7);
    for (const Method method : {Method::Store, Method::Deflate}) {
        Bytes bytes = ZipFixture().file("a.bin", data, method).bytes();
        const auto good = ZipArchive::open_memory(bytes);
        ASSERT_TRUE(good);
        // Makes sure that the untouched archive reads correctly, so that the failure further down
        // can only come from the altered checksum.
        ASSERT_EQ(read_all(*good, 0), data);
        // Flip the stored CRC-32 in both headers.
        Bytes broken = bytes;
        // A text copy of the same bytes, used for searching; a position found in it is valid in
        // the byte vector too.
        const std::string text = test::to_string(broken);
        for (const std::string_view signature : {std::string_view("PK\x03\x04"), std::string_view("PK\x01\x02")}) {
            const std::size_t header = text.find(signature);
            ASSERT_NE(header, std::string::npos);
            // The CRC-32 starts 14 bytes into a local header (PK 03 04) and 16 bytes into a
            // central one (PK 01 02), which has one more two-byte field before it. Changing both
            // keeps the headers in agreement with each other.
            const std::size_t crc_at = header + (signature[2] == '\x03' ? 14 : 16);
            broken[crc_at] ^= std::byte{0xFF};
        }
        auto archive = ZipArchive::open_memory(broken);
        ASSERT_TRUE(archive);
        std::array<std::byte, 8192> buffer;
        auto stream = archive->open_entry(0);
        ASSERT_TRUE(stream);
        const auto first = stream->read(buffer);
        ASSERT_TRUE(first);
        // The 20,000 bytes arrive as 8,192, 8,192 and 3,616. The first block is handed out before
        // the checksum is known, so a caller must not rely on data until it has read to the end.
        EXPECT_EQ(*first, buffer.size());
        // Opens the entry a second time; the new stream starts at the beginning, whatever the
        // first one has consumed.
        const auto all = read_all(*archive, 0);
        ASSERT_FALSE(all);
        EXPECT_EQ(all.error(), OsError::described("Invalid checksum"));
    }
}

TEST(ArchiveTests, BytesThatAreNoArchiveDoNotOpen) {
    const Bytes whole = ZipFixture().file("a.txt", "hello").file("b.txt", "world").bytes();
    // Half of the file has lost the end record, which a reader looks for at the back; the next
    // case lacks just the last byte of that record.
    const Bytes truncated(whole.begin(), whole.begin() + whole.size() / 2);
    const Bytes without_last_byte(whole.begin(), whole.end() - 1);
    const std::string text = "just some text, long enough to look for an end record in it";
    const Bytes not_zip(reinterpret_cast<const std::byte*>(text.data()),
                        reinterpret_cast<const std::byte*>(text.data()) + text.size());
    for (const Bytes* bytes : {&truncated, &without_last_byte, &not_zip})
        EXPECT_EQ(open_error_text(*bytes), "zip: invalid Zip archive: Not a zip archive");
}

// The first error on the way from opening the archive to the end of entry 0.
std::string first_error_text(const Bytes& bytes) {
    auto archive = ZipArchive::open_memory(bytes);
    if (!archive) return error_text(InstallError{archive.error()});
    // The steps follow the order of an extraction, so the message comes from the earliest step
    // that fails. "read" matches none of the expected messages and therefore shows up as a
    // failure.
    if (auto info = archive->entry(0); !info) return error_text(InstallError{info.error()});
    if (auto stream = archive->open_entry(0); !stream) return error_text(InstallError{stream.error()});
    if (auto data = read_all(*archive, 0); !data) return error_text(InstallError{data.error()});
    return "read";
}

TEST(ArchiveTests, EntriesTheReaderCannotRead) {
    // The entries are written as ordinary stored files and then patched in their headers, so
    // nothing but the patched field is unusual about them.
    Bytes compressed_otherwise = ZipFixture().file("a.txt", "hello", Method::Store).bytes();
    test::set_method(compressed_otherwise, 0, 17);  // reserved; 99 would mean WinZip AES
    Bytes bzip2 = ZipFixture().file("a.txt", "hello", Method::Store).bytes();
    test::set_method(bzip2, 0, 12);  // a method this reader is built without
    Bytes encrypted = ZipFixture().file("a.txt", "hello", Method::Store).bytes();
    // Bit 0 of the flags marks an entry as encrypted. The data is still plain, but the reader goes
    // by the flag and refuses it for want of a password.
    test::set_flags(encrypted, 0, 0x0001);
    const std::pair<const Bytes*, std::string> cases[] = {
        {&compressed_otherwise, "zip: unsupported Zip archive: Compression method not supported"},
        {&bzip2, "zip: unsupported Zip archive: Compression method not supported"},
        {&encrypted, "zip: The password provided is incorrect"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(first_error_text(*bytes), text) << text;
}

TEST(ArchiveTests, AnIndexPastTheEndIsAMissingEntry) {
    const Bytes bytes = ZipFixture().file("a.txt", "hello").bytes();
    auto archive = ZipArchive::open_memory(bytes);
    ASSERT_TRUE(archive);
    // With one entry, index 1 is the first invalid one and 7 is well past it. entry() and
    // open_entry() are each tested, since either can be called first.
    const auto info = archive->entry(1);
    ASSERT_FALSE(info);
    EXPECT_EQ(error_text(InstallError{info.error()}), "zip: specified file not found in archive");
    const auto stream = archive->open_entry(7);
    ASSERT_FALSE(stream);
    EXPECT_EQ(error_text(InstallError{stream.error()}), "zip: specified file not found in archive");
}

TEST(ArchiveTests, ZeroBytesAndAnEmptyArchiveHaveNoEntries) {
    // An archive without entries is its end record alone.
    const std::string end_record = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // The end record is 22 bytes: a four-byte signature and 18 zeros, which make its counts, sizes
    // and comment length zero. Copying by pointer and size keeps the zeros, where a C string would
    // stop at the first.
    const Bytes empty_archive(reinterpret_cast<const std::byte*>(end_record.data()),
                              reinterpret_cast<const std::byte*>(end_record.data()) + end_record.size());
    for (const Bytes& bytes : {Bytes{}, empty_archive}) {
        auto archive = ZipArchive::open_memory(bytes);
        // The message is built only when the assertion fails, so error() is not called on an
        // archive that opened.
        ASSERT_TRUE(archive) << error_text(InstallError{archive.error()});
        EXPECT_EQ(archive->entry_count(), 0u);
    }
}

TEST(ArchiveTests, ANulInAStoredNameReachesTheInstallerAsASpace) {
    // The reader replaces NUL in names, so a name can never be cut short at a
    // NUL on its way into a Windows call; the entry keeps its full length.
    Bytes bytes = ZipFixture().file("evil.exe?.txt", "x").bytes();
    // The length 13 is given because the literal contains a NUL. Old and new names are equally
    // long, so offsets stay valid, and the two replacements are the name in the local header and
    // in the central directory.
    ASSERT_EQ(test::replace_bytes(bytes, "evil.exe?.txt", std::string_view("evil.exe\0.txt", 13)), 2);
    auto archive = ZipArchive::open_memory(bytes);
    ASSERT_TRUE(archive);
    const auto info = archive->entry(0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "evil.exe .txt");
}

}  // namespace
}  // namespace tamrik
