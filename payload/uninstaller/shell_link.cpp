/*
 * Loads a shortcut file into a shell link object through its IPersistFile interface, then asks
 * that object for the target: first by its item list, then by its stored path. A failure at any
 * step before that gives no target.
 */
#include "shell_link.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "common/text.h"
#include "system/com.h"

namespace velmora {

std::optional<std::string> read_shortcut_target(const std::string& lnk_path) {
    const std::wstring path = tamrik::to_wide(lnk_path);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;

    tamrik::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())) ||
        link.get() == nullptr)
        return std::nullopt;
    tamrik::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || file.get() == nullptr)
        return std::nullopt;
    if (FAILED(file->Load(path.c_str(), STGM_READ))) return std::nullopt;

    // The item list holds the target in full Unicode; the plain path of some
    // shells is the ANSI form, with letters outside the code page lost.
    std::wstring target(32768, L'\0');
    // Stays null when the link has no item list, which GetIDList may report as a success; the free
    // below accepts null.
    PIDLIST_ABSOLUTE items = nullptr;
    const bool from_items = SUCCEEDED(link->GetIDList(&items)) && items != nullptr &&
                            SHGetPathFromIDListEx(items, target.data(), static_cast<DWORD>(target.size()), GPFIDL_DEFAULT);
    CoTaskMemFree(items);
    // Compared with S_OK rather than tested by SUCCEEDED: S_FALSE, a success code, means the link
    // holds no path.
    if (!from_items &&
        link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_RAWPATH) != S_OK)
        return std::nullopt;
    // Cuts the buffer at the first null, since neither call returns the length.
    target.resize(wcsnlen(target.c_str(), target.size()));
    if (target.empty()) return std::nullopt;
    return tamrik::to_utf8(target);
}

}  // namespace velmora
