#include "embedded/payload.h"

#include "system/sha256.h"

// Placed in read-only data by the build (pack_payload.py): the archive between
// begin and end, and the SHA-256 of exactly those bytes as 64 characters.
extern "C" const std::byte tamrik_payload_zip_begin[];
extern "C" const std::byte tamrik_payload_zip_end[];
extern "C" const char tamrik_payload_digest_hex[64];

namespace tamrik {
namespace {

std::string lower_hex(const Sha256Digest& digest) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        text.push_back(DIGITS[byte >> 4]);
        text.push_back(DIGITS[byte & 0x0F]);
    }
    return text;
}

}  // namespace

std::span<const std::byte> payload_zip() {
    return {tamrik_payload_zip_begin, tamrik_payload_zip_end};
}

std::string_view payload_digest_hex() { return {tamrik_payload_digest_hex, 64}; }

Result<void, PayloadError> verify_payload_bytes(std::span<const std::byte> bytes,
                                                std::string_view expected_hex) {
    if (bytes.empty()) return std::unexpected(PayloadError{PayloadError::Kind::Empty, {}, {}});
    const auto digest = sha256(bytes);
    // Without a digest nothing vouches for the bytes: refuse them, with no computed text.
    std::string got = digest ? lower_hex(*digest) : std::string();
    if (digest && got == expected_hex) return {};
    return std::unexpected(
        PayloadError{PayloadError::Kind::Mismatch, std::string(expected_hex), std::move(got)});
}

Result<void, PayloadError> verify_payload() {
    return verify_payload_bytes(payload_zip(), payload_digest_hex());
}

Result<ZipArchive, ZipError> open_payload_archive() {
    return ZipArchive::open_memory(payload_zip());
}

}  // namespace tamrik
