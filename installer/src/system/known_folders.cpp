#include "system/known_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "common/text.h"
#include "system/full_path.h"
#include "system/resolved_path.h"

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

// The folder under the names it goes by: a folder resolved to its final
// path must meet the protected folder's final path.
void add_names(std::vector<std::string>& list, const std::string& folder) {
    if (folder.empty()) return;
    list.push_back(folder);
    for (std::string& name : resolved_forms(folder)) list.push_back(std::move(name));
}

// The profile and Public, where folders are allowed, also under their 8.3
// names: a folder typed with the alias is still inside them.
void add_names_and_alias(std::vector<std::string>& list, const std::string& folder) {
    add_names(list, folder);
    if (auto alias = short_form(folder)) list.push_back(std::move(*alias));
}

}  // namespace

ProtectedFolders protected_folders() {
    ProtectedFolders folders;
    add_names(folders.with_all_below, known_folder(FOLDERID_Windows));
    for (const KNOWNFOLDERID* id :
         {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramFilesX64,
          &FOLDERID_ProgramFilesCommon, &FOLDERID_ProgramFilesCommonX86, &FOLDERID_ProgramData,
          &FOLDERID_Profile, &FOLDERID_Desktop, &FOLDERID_Documents, &FOLDERID_Downloads,
          &FOLDERID_RoamingAppData, &FOLDERID_LocalAppData, &FOLDERID_StartMenu, &FOLDERID_Programs,
          &FOLDERID_Startup, &FOLDERID_CommonStartMenu, &FOLDERID_CommonPrograms,
          &FOLDERID_PublicDesktop, &FOLDERID_UserProfiles, &FOLDERID_Public})
        add_names(folders.exact, known_folder(*id));
    // The profile's AppData itself holds Roaming and Local.
    add_names(folders.exact, parent_path(known_folder(FOLDERID_RoamingAppData)));
    add_names(folders.users, known_folder(FOLDERID_UserProfiles));
    add_names_and_alias(folders.own_profile, known_folder(FOLDERID_Profile));
    add_names_and_alias(folders.shared, known_folder(FOLDERID_Public));
    return folders;
}

bool is_refused_install_folder(const std::string& path) { return is_refused_install_folder(path, query_dos_device); }

bool is_refused_install_folder(const std::string& path, const DosDeviceQuery& dos_device) {
    const auto absolute = absolute_path(path);
    if (!absolute) return true;
    // Checked under each name: an alias, a link or a substituted drive leads
    // to the very folder its text hides.
    std::vector<std::string> names{*absolute};
    for (std::string& name : resolved_forms(*absolute, dos_device)) names.push_back(std::move(name));
    // Asked once: the system's folders stay where they are while the
    // installer runs, and resolving them all again for each text typed on
    // the Options page would be felt there.
    static const ProtectedFolders folders = protected_folders();
    return is_refused_install_folder(names, folders, equal_ignoring_case);
}

}  // namespace tamrik
