/*
 * Writes the product's .lnk files. The three create functions only choose a folder, a file name
 * and whether older names are cleared; write_shortcut then runs the common steps in order: pass on
 * a folder error, create the folder, clear, save. A failing step ends the call with its own kind
 * of ShortcutError, except clearing, whose failures are passed over. create_shell_link does the
 * COM work and does not create the folder, which is why that step comes first.
 */
#include "system/shortcuts.h"

#include <shlobj.h>
#include <windows.h>


#include "common/product.h"
#include "common/run_log.h"
#include "common/text.h"
#include "system/com.h"
#include "system/file_removal.h"
#include "system/file_system.h"
#include "system/shortcut_names.h"

namespace tamrik {
namespace {

// The cast keeps the bits of the signed HRESULT: E_POINTER, negative as a number, is stored as
// 0x80004003.
ShortcutError com_error(ShortcutError::Kind kind, HRESULT hr) {
    ShortcutError error;
    error.kind = kind;
    error.hresult = static_cast<std::uint32_t>(hr);
    return error;
}

// Wraps the file system's error whole in io, so its details reach the caller under the kind Io.
Result<void, ShortcutError> make_folder(std::string_view folder) {
    auto made = create_folders(std::string(folder));
    if (made) return {};
    ShortcutError error;
    error.kind = ShortcutError::Kind::Io;
    error.io = std::move(made.error());
    return std::unexpected(std::move(error));
}

enum class Legacy { Remove, Keep };

Result<std::string, ShortcutError> write_shortcut(Result<std::string, ShortcutError> folder,
                                                  Legacy legacy, std::string_view file_name,
                                                  std::string_view target) {
    if (!folder) return folder;
    if (auto made = make_folder(*folder); !made) return std::unexpected(made.error());
    // Runs before the save, so the older names stay removed even when the save then fails.
    if (legacy == Legacy::Remove) remove_legacy_shortcuts(*folder);
    std::string link = join_path(*folder, file_name);
    if (auto saved = create_shell_link(link, target); !saved) return std::unexpected(saved.error());
    return link;
}

}  // namespace

Result<std::string, ShortcutError> create_start_menu_shortcut(const ShortcutScope& scope,
                                                              std::string_view launcher_path) {
    return write_shortcut(start_menu_folder(scope), Legacy::Remove, LAUNCHER_SHORTCUT_NAME, launcher_path);
}

Result<std::string, ShortcutError> create_uninstall_shortcut(const ShortcutScope& scope,
                                                             std::string_view uninstaller_path) {
    // The launcher's Start-menu shortcut goes to this same folder and clears the older names
    // there, so this call leaves them alone.
    return write_shortcut(start_menu_folder(scope), Legacy::Keep, UNINSTALL_SHORTCUT_NAME, uninstaller_path);
}

Result<std::string, ShortcutError> create_desktop_shortcut(const ShortcutScope& scope,
                                                           std::string_view launcher_path) {
    return write_shortcut(desktop_folder(scope), Legacy::Remove, DESKTOP_SHORTCUT_NAME, launcher_path);
}

void remove_legacy_shortcuts(std::string_view folder) {
    for (std::string_view name : LEGACY_SHORTCUT_NAMES) {
        const std::string path = join_path(folder, name);
        // Names that are not there are skipped, so the log mentions only links that were found and
        // removed. A failed removal does not stop the loop.
        if (GetFileAttributesW(to_wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (remove_file(path)) log_info("older shortcut removed: " + path);
    }
}

Result<void, ShortcutError> create_shell_link(std::string_view link_path,
                                              std::string_view target_path) {
    using K = ShortcutError::Kind;
    const auto apartment = ComApartment::enter_single_threaded();
    if (!apartment) return std::unexpected(com_error(K::ComInit, apartment.error()));

    // Declared after the apartment: released before it is left.
    ComPtr<IShellLinkW> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.put_void());
    if (FAILED(hr)) return std::unexpected(com_error(K::CreateInstance, hr));
    // Success without a pointer is still an error. The stored code is then S_OK, so the failure
    // has to be told from the kind, not from hresult.
    if (!link) return std::unexpected(com_error(K::CreateInstance, S_OK));

    // Kept in a variable because the path, the working directory and the icon are all taken from
    // it.
    const std::wstring target = to_wide(target_path);
    hr = link->SetPath(target.c_str());
    if (FAILED(hr)) return std::unexpected(com_error(K::SetPath, hr));
    // The remaining properties are conveniences: a shortcut without them still works.
    const std::wstring folder = parent_path(target);
    // A target without a folder part leaves the working directory unset.
    if (!folder.empty()) (void)link->SetWorkingDirectory(folder.c_str());
    (void)link->SetDescription(to_wide(PRODUCT_NAME).c_str());
    (void)link->SetIconLocation(target.c_str(), 0);

    // A second interface of the same shell link: what was set through link is what Save writes. It
    // too must be released before the apartment is left, which its place below the apartment
    // ensures.
    ComPtr<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.put_void());
    if (FAILED(hr)) return std::unexpected(com_error(K::QueryPersistFile, hr));
    if (!file) return std::unexpected(com_error(K::QueryPersistFile, E_POINTER));

    // An existing .lnk of this name is overwritten, so repeating an installation does not add a
    // second one.
    hr = file->Save(to_wide(link_path).c_str(), TRUE);
    if (FAILED(hr)) return std::unexpected(com_error(K::Save, hr));
    log_info("shortcut written: " + std::string(link_path) + " -> " + std::string(target_path));
    return {};
}

}  // namespace tamrik
