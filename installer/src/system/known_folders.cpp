#include "system/known_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "system/full_path.h"
#include "text.h"

namespace tamrik {
namespace {

std::string known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr)
        result = to_utf8(path);
    CoTaskMemFree(path);
    return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return same_text_ignoring_case(to_wide(a), to_wide(b));
}

}  // namespace

ProtectedFolders protected_folders() {
    ProtectedFolders folders;
    folders.with_all_below.push_back(known_folder(FOLDERID_Windows));
    for (const KNOWNFOLDERID* id :
         {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramFilesX64,
          &FOLDERID_ProgramFilesCommon, &FOLDERID_ProgramFilesCommonX86, &FOLDERID_ProgramData,
          &FOLDERID_Profile, &FOLDERID_Desktop, &FOLDERID_Documents, &FOLDERID_Downloads,
          &FOLDERID_RoamingAppData, &FOLDERID_LocalAppData, &FOLDERID_StartMenu, &FOLDERID_Programs,
          &FOLDERID_Startup, &FOLDERID_CommonStartMenu, &FOLDERID_CommonPrograms,
          &FOLDERID_PublicDesktop, &FOLDERID_UserProfiles, &FOLDERID_Public})
        folders.exact.push_back(known_folder(*id));
    // The profile's AppData itself holds Roaming and Local.
    folders.exact.push_back(parent_path(known_folder(FOLDERID_RoamingAppData)));
    return folders;
}

bool is_refused_install_folder(const std::string& path) {
    const auto absolute = absolute_path(path);
    if (!absolute) return true;
    return is_refused_install_folder(*absolute, protected_folders(), equal_ignoring_case);
}

}  // namespace tamrik
