// The folder an elevated uninstaller's copy runs from: its access list lets
// only SYSTEM and the Administrators group write, inherits nothing from the
// folder above, and is passed on to the copy's file.
#include "private_folder.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <ostream>

#include "common/text.h"
#include "temp_folder.h"

namespace velmora {
namespace {

struct Ace {
    std::wstring sid;
    ACCESS_MASK mask;
    BYTE flags;
    friend bool operator==(const Ace&, const Ace&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Ace& ace) {
        return out << tamrik::to_utf8(ace.sid) << " mask 0x" << std::hex << ace.mask << " flags 0x"
                   << static_cast<int>(ace.flags) << std::dec;
    }
};

std::vector<Ace> allowing_entries(PACL dacl) {
    std::vector<Ace> aces;
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        if (!GetAce(dacl, i, &raw)) continue;
        const auto* header = static_cast<ACE_HEADER*>(raw);
        EXPECT_EQ(header->AceType, ACCESS_ALLOWED_ACE_TYPE) << "only allowing entries";
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(raw);
        LPWSTR sid = nullptr;
        ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &sid);
        aces.push_back({sid ? sid : L"?", allowed->Mask, header->AceFlags});
        LocalFree(sid);
    }
    return aces;
}

bool is_protected(PSECURITY_DESCRIPTOR descriptor) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    return (control & SE_DACL_PROTECTED) != 0;
}

const BYTE INHERITED_BY_ALL = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
const std::vector<Ace> ADMINISTRATORS_ONLY = {{L"S-1-5-18", FILE_ALL_ACCESS, INHERITED_BY_ALL},
                                              {L"S-1-5-32-544", FILE_ALL_ACCESS, INHERITED_BY_ALL}};

// Wine 8 keeps no access list of its own on files: it shows one made from the
// Unix mode (SYSTEM, the user, Everyone). The stored list is then checked on
// Windows only; what the folder is created with is checked everywhere.
bool system_keeps_file_access_lists() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}

TEST(PrivateFolderTests, TheFolderIsCreatedForSystemAndAdministratorsOnly) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(PRIVATE_FOLDER_SDDL, SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
    EXPECT_TRUE(present);
    EXPECT_TRUE(is_protected(descriptor));
    EXPECT_EQ(allowing_entries(dacl), ADMINISTRATORS_ONLY);
    LocalFree(descriptor);
}

TEST(PrivateFolderTests, TheFolderKeepsItsAccessListAndCannotBeSwapped) {
    tamrik::test::TempFolder parent;
    auto folder = create_private_folder(tamrik::to_wide(parent.path()));
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(folder->path.starts_with(tamrik::to_wide(parent.path()) + L"\\velmora-uninstall-"));

    // While it is held, the folder cannot be renamed and replaced.
    const std::wstring elsewhere = tamrik::to_wide(parent / "renamed");
    EXPECT_FALSE(MoveFileW(folder->path.c_str(), elsewhere.c_str()));

    if (system_keeps_file_access_lists()) {
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetNamedSecurityInfoW(folder->path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, &dacl, nullptr, &descriptor),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(is_protected(descriptor));
        EXPECT_EQ(allowing_entries(dacl), ADMINISTRATORS_ONLY);
        LocalFree(descriptor);
    }
    folder->pin.reset();
    RemoveDirectoryW(folder->path.c_str());
    if (!system_keeps_file_access_lists()) GTEST_SKIP() << "the stored access list is shown on Windows only";
}

TEST(PrivateFolderTests, AnExistingFolderIsNeverTakenOver) {
    tamrik::test::TempFolder parent;
    const auto first = create_private_folder(tamrik::to_wide(parent.path()));
    const auto second = create_private_folder(tamrik::to_wide(parent.path()));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path, second->path);
    EXPECT_FALSE(create_private_folder(L""));
}

TEST(PrivateFolderTests, TheSystemTemporaryFolderIsBelowWindows) {
    wchar_t windows[MAX_PATH];
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(system_temp_folder(), std::wstring(windows) + L"\\Temp");
}

}  // namespace
}  // namespace velmora
