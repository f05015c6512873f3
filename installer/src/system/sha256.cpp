/*
 * Computes a SHA-256 digest with CNG functions looked up at run time. The first call to sha256
 * fills one shared table of function pointers, and later calls reuse it. Each call opens its own
 * algorithm and hash handles, feeds the data in chunks and closes both again, whether or not
 * hashing worked. A digest is returned only when each step up to the finish succeeded.
 */
#include "system/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

namespace tamrik {
namespace {

// Through void(*)(), the one function type that casts to any other without a warning.
template <class Function>
void find_function(HMODULE module, const char* name, Function*& out) {
    // The pointer is set in either case, since the members of Cng have no initial values and
    // complete() reads them.
    out = module ? reinterpret_cast<Function*>(
                       reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                 : nullptr;
}

struct Cng {
    HMODULE module;
    decltype(BCryptOpenAlgorithmProvider)* open_algorithm;
    decltype(BCryptCloseAlgorithmProvider)* close_algorithm;
    decltype(BCryptCreateHash)* create_hash;
    decltype(BCryptHashData)* hash_data;
    decltype(BCryptFinishHash)* finish_hash;
    decltype(BCryptDestroyHash)* destroy_hash;

    explicit Cng(HMODULE m) : module(m) {
        find_function(m, "BCryptOpenAlgorithmProvider", open_algorithm);
        find_function(m, "BCryptCloseAlgorithmProvider", close_algorithm);
        find_function(m, "BCryptCreateHash", create_hash);
        find_function(m, "BCryptHashData", hash_data);
        find_function(m, "BCryptFinishHash", finish_hash);
        find_function(m, "BCryptDestroyHash", destroy_hash);
    }

    // Must hold before any of the pointers is called; one missing function makes the whole table
    // unusable.
    bool complete() const {
        return module && open_algorithm && close_algorithm && create_hash && hash_data &&
               finish_hash && destroy_hash;
    }
};

// Negative NTSTATUS values are warnings and errors; zero and above are success and information.
bool succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

std::optional<Sha256Digest> sha256(std::span<const std::byte> data) {
    // Loaded once and kept for the life of the process: loading CNG costs far
    // more than hashing the payload.
    static const Cng cng(LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!cng.complete()) return std::nullopt;

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!succeeded(cng.open_algorithm(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return std::nullopt;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::optional<Sha256Digest> digest;
    if (succeeded(cng.create_hash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
        // Empty data skips the loop and still gets a digest, the one of zero bytes.
        bool ok = true;
        // BCryptHashData takes 32-bit lengths; the chunks still make one pass.
        for (std::span<const std::byte> rest = data; ok && !rest.empty();) {
            // At most 1 GiB goes in at a time: 2.5 GiB are hashed as 1, 1 and 0.5.
            const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(rest.size(), 1u << 30));
            // The API's parameter is not const, though the bytes are only read.
            auto* bytes = reinterpret_cast<PUCHAR>(const_cast<std::byte*>(rest.data()));
            ok = succeeded(cng.hash_data(hash, bytes, chunk, 0));
            rest = rest.subspan(chunk);
        }
        Sha256Digest out{};
        if (ok && succeeded(cng.finish_hash(hash, out.data(), static_cast<ULONG>(out.size()), 0)))
            digest = out;
        // The hash belongs to the algorithm provider, so it is destroyed before the provider is
        // closed.
        cng.destroy_hash(hash);
    }
    cng.close_algorithm(algorithm, 0);
    return digest;
}

}  // namespace tamrik
