#include "shell_link.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "text.h"

namespace velmora {
namespace {

// Owns one reference of a COM interface.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_ != nullptr) p_->Release();
    }
    T* get() const { return p_; }
    T** out() { return &p_; }
    void** out_void() { return reinterpret_cast<void**>(&p_); }
    T* operator->() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace

ComApartment::ComApartment() {
    initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

std::optional<std::string> read_shortcut_target(const std::string& lnk_path) {
    const std::wstring path = tamrik::to_wide(lnk_path);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;

    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.out_void())) ||
        link.get() == nullptr)
        return std::nullopt;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.out_void())) || file.get() == nullptr)
        return std::nullopt;
    if (FAILED(file->Load(path.c_str(), STGM_READ))) return std::nullopt;

    // The item list holds the target in full Unicode; the plain path of some
    // shells is the ANSI form, with letters outside the code page lost.
    std::wstring target(32768, L'\0');
    PIDLIST_ABSOLUTE items = nullptr;
    const bool from_items = SUCCEEDED(link->GetIDList(&items)) && items != nullptr &&
                            SHGetPathFromIDListEx(items, target.data(), static_cast<DWORD>(target.size()), GPFIDL_DEFAULT);
    CoTaskMemFree(items);
    if (!from_items &&
        link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_RAWPATH) != S_OK)
        return std::nullopt;
    target.resize(wcsnlen(target.c_str(), target.size()));
    if (target.empty()) return std::nullopt;
    return tamrik::to_utf8(target);
}

}  // namespace velmora
