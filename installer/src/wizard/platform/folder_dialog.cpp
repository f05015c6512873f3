/*
 * Shows the shell's folder picker and returns the chosen path as UTF-8. The COM apartment is
 * entered first and the dialog then runs inside it; cancelling and each checked COM failure end in
 * the same empty result.
 */
#include "wizard/platform/folder_dialog.h"

#include <shobjidl.h>
#include <windows.h>

#include "system/com.h"
#include "common/text.h"

namespace tamrik {

namespace {

constexpr wchar_t DIALOG_TITLE[] = L"Выберите папку для установки";

// A string the shell allocated, freed with the task allocator.
struct TaskString {
    // The shell writes its allocation straight into this field, and the destructor frees it.
    // Copying is deleted since two owners would free the same memory twice.
    PWSTR text = nullptr;
    TaskString() = default;
    TaskString(const TaskString&) = delete;
    TaskString& operator=(const TaskString&) = delete;
    ~TaskString() { CoTaskMemFree(text); }
};

std::optional<std::string> pick_folder(const std::string& initial_folder) {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, dialog.put_void()))) {
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    // The current options are read first so that adding FOS_PICKFOLDERS keeps the dialog's default
    // flags.
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS))) {
        return std::nullopt;
    }
    dialog->SetTitle(DIALOG_TITLE);

    // Without an item for the initial folder the dialog opens where Windows chooses.
    ComPtr<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(to_wide(initial_folder).c_str(), nullptr,
                                              IID_IShellItem, start.put_void()))) {
        dialog->SetFolder(start.get());
    }

    if (FAILED(dialog->Show(nullptr))) return std::nullopt;  // cancelled included
    ComPtr<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.put()))) return std::nullopt;
    TaskString path;
    // SIGDN_FILESYSPATH fails for shell items that have no file-system path.
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path.text)) || path.text == nullptr) {
        return std::nullopt;
    }
    return to_utf8(path.text);
}

}  // namespace

std::optional<std::string> browse_for_folder(const std::string& initial_folder) {
    // The apartment must outlive every COM pointer; those live in pick_folder, so they are
    // released before this leaves scope.
    const auto apartment = ComApartment::enter_single_threaded();
    if (!apartment) return std::nullopt;
    return pick_folder(initial_folder);
}

}  // namespace tamrik
