/*
 * Edits the list of file operations that Windows carries out at the next restart. The value is
 * read whole, split into pairs of source and target, filtered against the given paths and written
 * back only if a pair was dropped. A failure while reading leaves the list as it was.
 */
#include "system/pending_removals.h"

#include <windows.h>

#include "common/text.h"
#include "system/full_path.h"

namespace tamrik {
namespace {

constexpr wchar_t SESSION_MANAGER[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t PENDING_VALUE[] = L"PendingFileRenameOperations";

// "\??\C:\x" as the list writes it, "C:\x" as a path.
std::wstring without_nt_prefix(std::wstring_view text) {
    if (text.starts_with(L"\\??\\")) text.remove_prefix(4);
    return std::wstring(text);
}

}  // namespace

void cancel_pending_removals(const std::vector<std::string>& paths) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SESSION_MANAGER, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, PENDING_VALUE, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ || size == 0) {
        RegCloseKey(key);
        return;
    }
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    // Should the list have grown since its size was asked, this call fails and nothing is changed.
    if (RegQueryValueExW(key, PENDING_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS) {
        RegCloseKey(key);
        return;
    }
    data.resize(size / sizeof(wchar_t));

    // Pairs of strings: source, then target; an empty target means delete.
    std::vector<std::wstring> items;
    // Splits at the NULs and keeps empty strings, since an empty target carries meaning. One
    // deletion stored as "a", NUL, NUL, NUL gives "a", "" and "". The loop after this one drops
    // the third, which is the list's terminator, and stops at an even count, so the empty target
    // stays.
    for (std::size_t start = 0; start < data.size();) {
        const std::size_t end = data.find(L'\0', start);
        const std::size_t stop = end == std::wstring::npos ? data.size() : end;
        items.emplace_back(data, start, stop - start);
        start = stop + 1;
    }
    while (!items.empty() && items.back().empty() && items.size() % 2 == 1) items.pop_back();

    std::vector<std::wstring> wanted;
    // The list holds full paths, so a relative one has to be made absolute before it can match.
    for (const std::string& path : paths) wanted.push_back(to_wide(absolute_path(path).value_or(path)));
    std::wstring kept;
    bool changed = false;
    for (std::size_t i = 0; i < items.size(); i += 2) {
        const std::wstring& source = items[i];
        const std::wstring target = i + 1 < items.size() ? items[i + 1] : std::wstring();
        bool cancel = false;
        // Only an empty target marks a deletion; a pending rename of the same path is kept.
        if (target.empty())
            for (const std::wstring& path : wanted)
                if (same_text_ignoring_case(without_nt_prefix(source), path)) cancel = true;
        if (cancel) {
            changed = true;
            continue;
        }
        kept += source;
        kept += L'\0';
        kept += target;
        kept += L'\0';
    }
    if (changed) {
        kept += L'\0';
        // With no pair left, only the terminator just added remains, a length of 1, and the value
        // is deleted rather than stored empty.
        if (kept.size() <= 1) RegDeleteValueW(key, PENDING_VALUE);
        else
            RegSetValueExW(key, PENDING_VALUE, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                           static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

}  // namespace tamrik
