#include "setup/target_folder.h"

#include <algorithm>

#include "common/product.h"
#include "common/run_log.h"
#include "engine/preserved_names.h"
#include "setup/own_log_file.h"
#include "system/file_system.h"
#include "system/folder_security.h"
#include "system/recorded_files.h"

namespace tamrik {
namespace {

// Every entry passes the test; a folder that cannot be listed counts as empty.
template <class Test>
bool holds_only(const std::optional<std::vector<std::string>>& names, Test test) {
    return !names || std::ranges::all_of(*names, test);
}

// Empty, or holding only what an uninstall leaves (the launcher's user data)
// and this run's own log.
bool holds_only_user_data(const InstallFolder& folder) {
    return holds_only(folder.entry_names(), [&](const std::string& name) {
        return is_preserved_name(name) || leads_only_to_own_log(folder.path(), name);
    });
}

FolderAccessVerdict folder_access_verdict(const InstallFolder& folder, const TargetState& before,
                                          bool only_user_data, InstallScope scope,
                                          const std::optional<std::string>& user) {
    const auto list = folder.access_list();
    if (scope == InstallScope::AllUsers) {
        if (list && !others_may_change(*list, user.value_or(""))) return FolderAccessVerdict::Fine;
        if (!only_user_data && !before.held_installation()) return FolderAccessVerdict::OpenToOthers;
        return FolderAccessVerdict::Protect;
    }
    if (before.held_installation() && list && user && is_user_account(list->owner) && list->owner != *user)
        return FolderAccessVerdict::ForeignInstallation;
    return FolderAccessVerdict::Fine;
}

// An existing folder chosen for all users that other accounts may change
// gets the protected list when it holds nothing but this product; otherwise
// it is refused. A per-user installation never takes over another account's.
Result<void, InstallError> check_who_may_change(InstallFolder& folder, const TargetState& before,
                                                bool only_user_data, InstallScope scope,
                                                const std::optional<std::string>& user,
                                                const std::string& access_list) {
    switch (folder_access_verdict(folder, before, only_user_data, scope, user)) {
        case FolderAccessVerdict::Fine:
            return {};
        case FolderAccessVerdict::Protect:
            if (auto protected_now = folder.protect(access_list); !protected_now)
                return std::unexpected(InstallError{protected_now.error()});
            return {};
        case FolderAccessVerdict::OpenToOthers:
            return std::unexpected(InstallError{FolderOpenToOthersError{folder.path()}});
        case FolderAccessVerdict::ForeignInstallation:
            return std::unexpected(InstallError{ForeignInstallationError{folder.path()}});
    }
    return {};
}

std::string_view described(const TargetState& before) {
    if (!before.existed_before) return "missing";
    if (before.record) return "holds an installation with its record";
    if (before.unrecorded_installation) return "holds an installation without a record";
    return before.empty_before ? "empty" : "holds other files";
}

}  // namespace

TargetState inspect_target(const InstallFolder& folder) {
    TargetState state;
    state.existed_before = true;
    state.empty_before = holds_only(folder.entry_names(), [&](const std::string& name) {
        return leads_only_to_own_log(folder.path(), name);
    });
    state.record = read_install_record(folder);
    // An installation of an earlier version has the launcher and no record;
    // an uninstall.exe alone may be any program's.
    state.unrecorded_installation = !state.record && folder.kind_of(LAUNCHER_EXE_NAME) == EntryKind::File;
    return state;
}

TargetState inspect_target(const std::string& path) {
    if (auto folder = InstallFolder::open(path)) return inspect_target(*folder);
    TargetState state;
    state.existed_before = attributes_following_links(path).has_value();
    state.empty_before = dir_is_empty(path);
    return state;
}

bool dir_is_empty(const std::string& path) {
    if (folder_has_entries(path) != true) return true;
    return holds_only(folder_entry_names(path),
                      [&](const std::string& name) { return leads_only_to_own_log(path, name); });
}

Result<OpenedTarget, InstallError> open_target_dir(const std::string& path, bool overwrite, InstallScope scope) {
    const auto failed = [](OsError error) { return std::unexpected(InstallError{std::move(error)}); };
    const std::optional<std::string> user = current_user_sid();
    const std::string access_list = install_folder_sddl(scope, user.value_or(""));
    if (auto checked = check_no_link_on_the_way(path); !checked) return failed(checked.error());
    if (attributes_following_links(path)) {
        auto folder = InstallFolder::open(path);
        if (!folder) return failed(folder.error());
        TargetState before = inspect_target(*folder);
        log_info("folder before: " + std::string(described(before)));
        const bool only_user_data = holds_only_user_data(*folder);
        if (!overwrite && !only_user_data) return std::unexpected(InstallError{TargetNotEmptyError{path}});
        if (auto allowed = check_who_may_change(*folder, before, only_user_data, scope, user, access_list);
            !allowed)
            return std::unexpected(allowed.error());
        return OpenedTarget{std::move(*folder), std::move(before)};
    }
    log_info("folder before: " + std::string(described(TargetState{})));
    // Parents made on the way stay after a failure: they may be shared with
    // other programs. Only the folder itself is taken back (existed_before).
    // Each folder made gets the installation's own list, so that nobody else
    // can swap or fill what leads to the programs.
    if (auto created = create_folders(path, nullptr, &access_list); !created) return failed(created.error());
    auto folder = InstallFolder::open(path);
    if (!folder) return failed(folder.error());
    return OpenedTarget{std::move(*folder), TargetState{}};
}

FolderAccessVerdict target_access_verdict(const std::string& path, InstallScope scope) {
    if (!attributes_following_links(path)) return FolderAccessVerdict::Fine;
    const auto folder = InstallFolder::open(path);
    // A folder that cannot be opened is reported by the installation itself.
    if (!folder) return FolderAccessVerdict::Fine;
    return folder_access_verdict(*folder, inspect_target(*folder), holds_only_user_data(*folder), scope,
                                 current_user_sid());
}

}  // namespace tamrik
