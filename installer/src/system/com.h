#pragma once
// COM for one operation at a time: the apartment is entered and left by the
// operation that needs it, and every interface pointer is released by its owner.
#include <objbase.h>
#include <windows.h>

#include <expected>
#include <utility>

namespace tamrik {

class ComApartment {
public:
    // CoInitializeEx apartment-threaded. A thread that already lives in a
    // multithreaded apartment (RPC_E_CHANGED_MODE) keeps it, and this object
    // then leaves COM alone on destruction.
    static std::expected<ComApartment, HRESULT> enter_single_threaded();

    ComApartment(ComApartment&& other) noexcept
        : initialised_(std::exchange(other.initialised_, false)) {}
    ComApartment& operator=(ComApartment&&) = delete;
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }

    bool initialised() const { return initialised_; }

private:
    explicit ComApartment(bool initialised) : initialised_(initialised) {}
    bool initialised_ = false;
};

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters: releases what is held first.
    T** put() {
        reset();
        return &p_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

}  // namespace tamrik
