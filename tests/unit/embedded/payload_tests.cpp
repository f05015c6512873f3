// The payload embedded in the program, its SHA-256 check, and the reader over it.
#include "embedded/payload.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/text.h"
#include "process_runner.h"
#include "std_path.h"
#include "system/error_text.h"
#include "zip_fixture.h"

namespace tamrik {
namespace {

using test::Bytes;

// Tests the payload check, first on small buffers and then on the payload built into the running
// program. verify_payload_bytes() gets known text and fixture archives; when it fails, its error
// carries the digest it computed, which the tests use in turn as the expected one. The embedded
// tests compare payload_zip() with the archive the build left on disk, look at the memory it lies
// in, and read it through the archive reader.
Bytes bytes_of(std::string_view text) {
    const auto* p = reinterpret_cast<const std::byte*>(text.data());
    return Bytes(p, p + text.size());
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path_from_utf8(path), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives no bytes, so the caller has to check for an empty result.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes_of(text);
}

bool is_lower_hex(std::string_view text) {
    // SHA-256 has 32 bytes, two hex digits each, which makes 64.
    return text.size() == 64 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// FIPS 180-4 example: SHA-256("abc").
constexpr std::string_view ABC_DIGEST =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(PayloadTests, MatchingBytesVerify) {
    EXPECT_TRUE(verify_payload_bytes(bytes_of("abc"), ABC_DIGEST));
    const Bytes archive = test::ZipFixture().file("a.txt", "hello").bytes();
    // Fatal, because the next line takes error() from the same check, and a successful result has
    // none.
    ASSERT_FALSE(verify_payload_bytes(archive, ABC_DIGEST));
    const std::string got = verify_payload_bytes(archive, ABC_DIGEST).error().got;
    EXPECT_TRUE(verify_payload_bytes(archive, got));
}

TEST(PayloadTests, NoBytesAreEmpty) {
    const auto result = verify_payload_bytes({}, ABC_DIGEST);
    ASSERT_FALSE(result);
    // Empty input is a kind of its own, and both digests stay blank even though an expected one
    // was passed in.
    EXPECT_EQ(result.error(), (PayloadError{PayloadError::Kind::Empty, {}, {}}));
    EXPECT_EQ(error_text(InstallError{result.error()}),
              "payload: payload is empty (0 bytes) - собери релиз: build-release.ps1");
}

TEST(PayloadTests, AnyChangedByteIsAMismatch) {
    const Bytes archive = test::ZipFixture().file("a.txt", "hello").file("b.txt", "world").bytes();
    const std::string expected = verify_payload_bytes(archive, "").error().got;
    ASSERT_TRUE(is_lower_hex(expected));
    // First byte, one inside the data, and the last byte of the end record.
    for (const std::size_t at : {std::size_t{0}, archive.size() / 2, archive.size() - 1}) {
        Bytes changed = archive;
        // Flipping a single bit is certain to change the byte, and working on a fresh copy keeps
        // it the only change in each round.
        changed[at] ^= std::byte{0x01};
        const auto result = verify_payload_bytes(changed, expected);
        ASSERT_FALSE(result) << at;
        const PayloadError& error = result.error();
        EXPECT_EQ(error.kind, PayloadError::Kind::Mismatch);
        EXPECT_EQ(error.expected, expected);
        EXPECT_TRUE(is_lower_hex(error.got)) << error.got;
        EXPECT_NE(error.got, expected);
        EXPECT_EQ(error_text(InstallError{error}),
                  "payload: SHA-256 mismatch: expected " + expected + ", got " + error.got);
    }
}

TEST(PayloadTests, TheComparisonIsExactAndCaseSensitive) {
    std::string upper(ABC_DIGEST);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Four near misses of the right digest: upper case, a space after, a space before, and the
    // last digit cut off. The error must return each text as it was given, neither trimmed nor
    // lowered.
    for (const std::string& expected : {upper, std::string(ABC_DIGEST) + " ", " " + std::string(ABC_DIGEST),
                                       std::string(ABC_DIGEST.substr(0, 63))}) {
        const auto result = verify_payload_bytes(bytes_of("abc"), expected);
        ASSERT_FALSE(result) << expected;
        EXPECT_EQ(result.error().expected, expected);
        EXPECT_EQ(result.error().got, ABC_DIGEST);
    }
}

TEST(EmbeddedPayloadTests, VerifiesOnEveryCall) {
    EXPECT_TRUE(is_lower_hex(payload_digest_hex())) << payload_digest_hex();
    EXPECT_TRUE(verify_payload());
    // The second call shows that the first leaves nothing behind that would spoil a later check.
    EXPECT_TRUE(verify_payload());
}

TEST(EmbeddedPayloadTests, IsTheArchiveTheBuildZipped) {
    // The relative part is appended directly, so bin_dir() has to end with a separator.
    const Bytes built = read_file(test::bin_dir() + "..\\payload-zip\\payload.zip");
    ASSERT_FALSE(built.empty());
    const auto embedded = payload_zip();
    // Sizes come first and are fatal: std::equal with three iterators would read past the end of a
    // shorter built file.
    ASSERT_EQ(embedded.size(), built.size());
    EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), built.begin()));
}

TEST(EmbeddedPayloadTests, LivesInTheProgramsReadOnlyData) {
    const auto embedded = payload_zip();
    MEMORY_BASIC_INFORMATION region{};
    ASSERT_NE(VirtualQuery(embedded.data(), &region, sizeof region), 0u);
    // Read-only protection, image memory and an allocation base equal to the program's own module
    // handle together rule out a heap copy and a payload held in some other module.
    EXPECT_EQ(region.Protect, static_cast<DWORD>(PAGE_READONLY));
    EXPECT_EQ(region.Type, static_cast<DWORD>(MEM_IMAGE));
    EXPECT_EQ(region.AllocationBase, static_cast<void*>(GetModuleHandleW(nullptr)));
}

TEST(EmbeddedPayloadTests, HoldsExactlyTheTwoProgramsAtItsRoot) {
    auto archive = open_payload_archive();
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->entry_count(), 2u);
    // The order counts as well, since entry i is compared with names[i].
    const std::string names[] = {"VelmoraLauncher.exe", "uninstall.exe"};
    for (std::uint64_t i = 0; i < 2; ++i) {
        const auto info = archive->entry(i);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name, names[i]);
        EXPECT_GT(info->size, 0u);
        // Each is a Windows program: it starts with "MZ".
        auto stream = archive->open_entry(i);
        ASSERT_TRUE(stream);
        std::byte head[2];
        ASSERT_EQ(stream->read(head), 2u);
        EXPECT_EQ(head[0], std::byte{'M'});
        EXPECT_EQ(head[1], std::byte{'Z'});
    }
}

}  // namespace
}  // namespace tamrik
