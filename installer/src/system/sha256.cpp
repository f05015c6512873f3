#include "system/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

namespace tamrik {
namespace {

template <class Function>
Function* find_function(HMODULE module, const char* name) {
    // Through void(*)(), the one function type that casts to any other without a warning.
    return reinterpret_cast<Function*>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class Library {
public:
    explicit Library(const wchar_t* name)
        : module_(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (module_) FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

struct Cng {
    decltype(BCryptOpenAlgorithmProvider)* open_algorithm;
    decltype(BCryptCloseAlgorithmProvider)* close_algorithm;
    decltype(BCryptCreateHash)* create_hash;
    decltype(BCryptHashData)* hash_data;
    decltype(BCryptFinishHash)* finish_hash;
    decltype(BCryptDestroyHash)* destroy_hash;

    explicit Cng(HMODULE m)
        : open_algorithm(find_function<decltype(BCryptOpenAlgorithmProvider)>(m, "BCryptOpenAlgorithmProvider")),
          close_algorithm(find_function<decltype(BCryptCloseAlgorithmProvider)>(m, "BCryptCloseAlgorithmProvider")),
          create_hash(find_function<decltype(BCryptCreateHash)>(m, "BCryptCreateHash")),
          hash_data(find_function<decltype(BCryptHashData)>(m, "BCryptHashData")),
          finish_hash(find_function<decltype(BCryptFinishHash)>(m, "BCryptFinishHash")),
          destroy_hash(find_function<decltype(BCryptDestroyHash)>(m, "BCryptDestroyHash")) {}

    bool complete() const {
        return open_algorithm && close_algorithm && create_hash && hash_data && finish_hash &&
               destroy_hash;
    }
};

bool succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

std::optional<Sha256Digest> sha256(std::span<const std::byte> data) {
    const Library bcrypt(L"bcrypt.dll");
    if (!bcrypt.get()) return std::nullopt;
    const Cng cng(bcrypt.get());
    if (!cng.complete()) return std::nullopt;

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!succeeded(cng.open_algorithm(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return std::nullopt;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::optional<Sha256Digest> digest;
    if (succeeded(cng.create_hash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
        bool ok = true;
        // BCryptHashData takes 32-bit lengths; the chunks still make one pass.
        for (std::span<const std::byte> rest = data; ok && !rest.empty();) {
            const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(rest.size(), 1u << 30));
            auto* bytes = reinterpret_cast<PUCHAR>(const_cast<std::byte*>(rest.data()));
            ok = succeeded(cng.hash_data(hash, bytes, chunk, 0));
            rest = rest.subspan(chunk);
        }
        Sha256Digest out{};
        if (ok && succeeded(cng.finish_hash(hash, out.data(), static_cast<ULONG>(out.size()), 0)))
            digest = out;
        cng.destroy_hash(hash);
    }
    cng.close_algorithm(algorithm, 0);
    return digest;
}

}  // namespace tamrik
