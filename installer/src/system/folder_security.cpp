/*
 * Reads and sets the access lists of folders and finds the SID of the current account. SDDL text
 * becomes a security descriptor through Descriptor, which either goes to CreateDirectoryW with a
 * new folder or has its list put on an open one. Reading goes the other way and turns a descriptor
 * into a FolderAccessList of SID texts and masks. Two function-local statics hold the account
 * override and the observer for tests; they have no lock, so they should be set before other
 * threads use them.
 */
#include "system/folder_security.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "common/text.h"
#include "system/handle.h"
#include "system/win_error.h"

namespace tamrik {
namespace {

std::string& sid_for_tests() {
    static std::string sid;
    return sid;
}

std::function<void(const std::string&, const std::string&)>& list_observer() {
    static std::function<void(const std::string&, const std::string&)> observer;
    return observer;
}

// A security descriptor from SDDL, freed with the owner.
class Descriptor {
public:
    // A text that cannot be converted leaves descriptor_ null, so get() must be checked before
    // use. The system allocates the descriptor, and LocalFree is the matching release.
    explicit Descriptor(const std::string& sddl) {
        ConvertStringSecurityDescriptorToSecurityDescriptorW(to_wide(sddl).c_str(), SDDL_REVISION_1, &descriptor_,
                                                             nullptr);
    }
    ~Descriptor() {
        if (descriptor_) LocalFree(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    PSECURITY_DESCRIPTOR get() const { return descriptor_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Gives an empty text for a null SID or a failed conversion, which callers must tell from a real
// SID.
std::string sid_text(PSID sid) {
    LPWSTR text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text)) return {};
    std::string utf8 = to_utf8(text);
    LocalFree(text);
    return utf8;
}

}  // namespace

std::optional<std::string> current_user_sid() {
    // The override wins while it is not empty, and the process token is then not asked at all.
    if (!sid_for_tests().empty()) return sid_for_tests();
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::nullopt;
    Handle token(raw);
    DWORD size = 0;
    // This first call is meant to fail: it only reports how many bytes the account data takes. A
    // size still at 0 means that even this was not answered.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return std::nullopt;
    // The SID pointer points into `buffer`, so the text has to be made while the buffer still
    // exists.
    const std::string sid = sid_text(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
    if (sid.empty()) return std::nullopt;
    return sid;
}

Result<FolderAccessList, OsError> read_access_list(void* folder_handle) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = GetSecurityInfo(static_cast<HANDLE>(folder_handle), SE_FILE_OBJECT,
                                         OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                                         &dacl, nullptr, &descriptor);
    if (status != ERROR_SUCCESS) return std::unexpected(OsError::from_code(status));
    FolderAccessList list;
    list.owner = sid_text(owner);
    // A missing list and an empty one are opposites in Windows: without a list everyone has full
    // access, while a list with no entries grants nobody access. Both give no entries here, so
    // has_list must be looked at first.
    list.has_list = dacl != nullptr;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            // SidStart is only the first DWORD of a SID that runs on past the end of the struct,
            // so its address is passed on and the value is never copied.
            list.entries.push_back({true, sid_text(const_cast<DWORD*>(&allowed->SidStart)), allowed->Mask});
        } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            const auto* denied = static_cast<const ACCESS_DENIED_ACE*>(ace);
            list.entries.push_back({false, sid_text(const_cast<DWORD*>(&denied->SidStart)), denied->Mask});
        }
    }
    // `owner` and `dacl` point into this one block, so it is freed only after both have been
    // turned into text and masks.
    LocalFree(descriptor);
    return list;
}

Result<void, OsError> apply_access_list(void* folder_handle, const std::string& sddl) {
    const Descriptor descriptor(sddl);
    if (!descriptor.get()) return std::unexpected(OsError::from_code(last_error()));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted))
        return std::unexpected(OsError::from_code(last_error()));
    // The protected flag cuts the folder off from entries its parent would pass down; without it
    // they would be added to the given list. `dacl` points into `descriptor`, which must live
    // until this call returns.
    const DWORD status = SetSecurityInfo(static_cast<HANDLE>(folder_handle), SE_FILE_OBJECT,
                                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                         nullptr, dacl, nullptr);
    if (status != ERROR_SUCCESS) return std::unexpected(OsError::from_code(status));
    return {};
}

bool create_folder_with_list(const std::wstring& path, const std::string& sddl) {
    const Descriptor descriptor(sddl);
    if (!descriptor.get()) return false;
    // Passing the descriptor to the create call means there is no moment at which the folder
    // exists with its parent's inherited list. The observer hears only of folders that were really
    // created.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    if (!CreateDirectoryW(path.c_str(), &attributes)) return false;
    notify_folder_list(to_utf8(path), sddl);
    return true;
}

void set_current_user_sid_for_tests(std::string sid) { sid_for_tests() = std::move(sid); }

void set_folder_list_observer(std::function<void(const std::string&, const std::string&)> observer) {
    list_observer() = std::move(observer);
}

void notify_folder_list(const std::string& path, const std::string& sddl) {
    // Calling an empty std::function throws, and without a test there is no observer.
    if (list_observer()) list_observer()(path, sddl);
}

}  // namespace tamrik
