/*
 * Works on the contents of one folder through a handle held from InstallFolder::open on, so later
 * changes to the path above cannot lead the work elsewhere. Relative paths are cut into parts by
 * split_parts, and walk opens these one below the other, each relative to the handle before it,
 * and stops at links. Most methods then open the last part with open_below, check it and act on
 * that same handle. Logical refusals come back as described errors, and system failures as codes
 * converted from NTSTATUS or taken from the last error.
 */
#include "system/install_folder.h"

#include <windows.h>
#include <winternl.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "common/run_log.h"
#include "common/text.h"
#include "engine/folder_policy.h"
#include "system/folder_security.h"
#include "system/full_path.h"
#include "system/resolved_path.h"
#include "system/win_error.h"
#include "system/wine_quirks.h"

namespace tamrik {
namespace {

constexpr NTSTATUS NAME_INVALID = static_cast<NTSTATUS>(0xC0000033L);  // STATUS_OBJECT_NAME_INVALID
// Used for handles that are open only briefly, so that they do not get in the way of other
// programs.
constexpr ULONG SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// READ_CONTROL is there for access_list, which reads through the held handle. A handle opened
// without it could not serve that call.
constexpr ACCESS_MASK FOLDER_READ =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
constexpr ACCESS_MASK FOLDER_WRITE = FOLDER_READ | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;

std::function<void(const std::string&)>& opened_observer() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

OsError from_status(NTSTATUS status) { return OsError::from_code(RtlNtStatusToDosError(status)); }

// The system reports a missing last name and a missing folder before it with different codes;
// callers here treat both as "nothing there".
bool is_not_found(NTSTATUS status) {
    const ULONG code = RtlNtStatusToDosError(status);
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// The parts of a relative path, "." and ".." resolved as the system resolves
// them in a full path; nothing for a climb above the folder, or a part that
// would not stay as written: a stream or drive (":"), a part ending in a dot
// or a blank (which paths elsewhere would shorten).
std::optional<std::vector<std::wstring>> split_parts(std::string_view relative) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    // The loop also runs when start equals the size, which only yields an empty part, and that is
    // dropped. "a\..\b/" keeps "a", drops it at "..", keeps "b" and ends with one part. An empty
    // text gives no parts, which walk takes as the install folder itself.
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        if (part == "..") {
            // "a\..\.." fails here: the first ".." uses up "a", and the second would leave the
            // install folder.
            if (kept.empty()) return std::nullopt;
            kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        start = end + 1;
    }
    std::vector<std::wstring> parts;
    for (const std::string_view part : kept) {
        if (part.find(':') != std::string_view::npos || part.ends_with('.') || part.ends_with(' '))
            return std::nullopt;
        parts.push_back(to_wide(part));
    }
    return parts;
}

// `created` tells a folder made by this very call from one that was already there, which
// FILE_OPEN_IF alone does not show.
struct Opened {
    Handle handle;
    bool created = false;
};

// Opens `name` inside the open folder `root` as itself: a link is opened as
// the link, never as what it points to.
Result<Opened, NTSTATUS> open_below(HANDLE root, std::wstring_view name, ACCESS_MASK access, ULONG share,
                                    ULONG disposition, ULONG options) {
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.data());
    // Lengths count bytes, not characters: "abc" has length 6. No terminator is needed, but the
    // text behind `name` must stay alive until the call returns.
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    // With `root` set, the system looks the name up inside that open folder and not from a drive.
    // The name must therefore be relative; callers pass single parts from split_parts.
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, root, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    // SYNCHRONIZE is added for all callers because synchronous handles require it.
    // FILE_OPEN_REPARSE_POINT is added here too, so no caller can forget it and end up at a link's
    // target.
    const NTSTATUS status =
        NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                     disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    // Failures are negative NTSTATUS values. This call does not set the last error, so the status
    // itself has to travel back to the caller.
    if (status < 0) return std::unexpected(status);
    return Opened{Handle(handle), io.Information == FILE_CREATED};
}

std::optional<DWORD> attributes_of(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return std::nullopt;
    return info.FileAttributes;
}

// A link or junction, or (under Wine) a link the system shows as what it
// points to. Unknown attributes count as a link: nothing is done through it.
bool is_link(HANDLE parent, HANDLE entry, std::wstring_view name) {
    const auto attributes = attributes_of(entry);
    if (!attributes || (*attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    return is_hidden_link(parent, entry, name);
}

// Only marks the entry: the name goes when the last handle to it is closed. Callers must therefore
// close their own handle before they look whether it is gone. The handle needs DELETE access, and
// a folder with entries is refused.
bool delete_opened(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// FILE_RENAME_INFORMATION and FILE_LINK_INFORMATION share this layout: a
// new name relative to a folder handle.
Result<void, OsError> set_name(HANDLE file, HANDLE folder, std::wstring_view name, bool replace,
                               FILE_INFORMATION_CLASS kind) {
    // The struct already has room for the first character of the name, so the block is a little
    // larger than needed, never smaller.
    const std::size_t bytes = sizeof(FILE_RENAME_INFORMATION) + name.size() * sizeof(wchar_t);
    auto buffer = std::make_unique<std::byte[]>(bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.get());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    // The new name is looked up inside this open folder, so the target cannot be moved elsewhere
    // by a change to the path above it.
    info->RootDirectory = folder;
    info->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtSetInformationFile(file, &io, info, static_cast<ULONG>(bytes), kind);
    if (status < 0) return std::unexpected(from_status(status));
    return {};
}

// A folder reached from the install folder: the install folder itself, or
// one opened below it.
class FolderRef {
public:
    explicit FolderRef(HANDLE root) : root_(root) {}
    explicit FolderRef(Handle owned) : owned_(std::move(owned)) {}
    // root_ is borrowed and never closed here, so a reference to the install folder itself must
    // not outlive the InstallFolder that holds the handle.
    HANDLE get() const { return owned_ ? owned_.get() : root_; }

private:
    Handle owned_;
    HANDLE root_ = nullptr;
};

// Holds one of two things: a link with status 0, or a failed status with `link` false. Callers
// must look at `link` first, since 0 on its own would read as success.
struct WalkError {
    NTSTATUS status = 0;
    bool link = false;  // a link or junction on the way
};

// Opens the folders of `parts` one below the other, starting inside `root`,
// each as itself; creates the missing ones when asked.
Result<FolderRef, WalkError> walk(HANDLE root, std::span<const std::wstring> parts, ACCESS_MASK access,
                                  bool create, const std::function<void(std::size_t)>& on_created = {}) {
    FolderRef folder(root);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Asking for a folder makes a plain file of that name fail instead of being opened. The
        // parent's handle stays open until the child has been opened and checked.
        auto opened = open_below(folder.get(), parts[i], access, SHARE_ALL, create ? FILE_OPEN_IF : FILE_OPEN,
                                 FILE_DIRECTORY_FILE);
        if (!opened) return std::unexpected(WalkError{opened.error(), false});
        // Checked before the next part is opened, so nothing is ever looked up or created inside a
        // link's target.
        if (is_link(folder.get(), opened->handle.get(), parts[i])) return std::unexpected(WalkError{0, true});
        if (opened->created && on_created) on_created(i);
        // Replaces the parent's handle with the child's, so only one folder of the way stays open
        // at a time.
        folder = FolderRef(std::move(opened->handle));
    }
    return folder;
}

// The folder that holds the last part, and that part.
struct Leaf {
    FolderRef parent;
    std::wstring name;
};

// For "a\b\c.txt" this opens "a" and "b" and returns "b" with the name "c.txt". The last part is
// neither opened nor checked, so callers have to test it for a link themselves. An empty path has
// no last part and is refused, which keeps the install folder itself out of reach of these calls.
Result<Leaf, WalkError> walk_to_parent(HANDLE root, std::string_view relative, ACCESS_MASK access) {
    const auto parts = split_parts(relative);
    if (!parts || parts->empty()) return std::unexpected(WalkError{NAME_INVALID, false});
    auto parent = walk(root, std::span(*parts).first(parts->size() - 1), access, false);
    if (!parent) return std::unexpected(parent.error());
    return Leaf{std::move(*parent), parts->back()};
}

std::string full_form(const std::string& path) {
    const auto full = absolute_path(path);
    return full ? *full : path;
}

// The folder asked for and the folder opened are the same path once the
// asked one is written long and a substituted drive is written as the folder
// it stands for.
bool resolves_to_itself(const std::string& asked, const std::wstring& final_path) {
    // Three comparisons follow, from the plain one to the one that asks the disk: the path as
    // written, the path with a substituted drive replaced, and the path below wherever the drive's
    // root leads.
    const std::string actual = comparable_path(to_utf8(final_path));
    const std::string expected = comparable_path(long_path_form(full_form(asked)));
    const auto same = [&](const std::string& text) { return same_text_ignoring_case(to_wide(text), to_wide(actual)); };
    if (same(expected)) return true;
    const auto drive = drive_of(expected);
    const auto device = drive ? query_dos_device(*drive) : std::nullopt;
    const auto mapped = device ? substituted_drive_path(expected, *device) : std::nullopt;
    if (mapped && same(*mapped)) return true;
    // A drive stands for wherever its root leads: a network drive for its
    // share. A link can be planted below a root, never in it.
    if (!drive) return false;
    const auto root = final_path_of(to_wide(*drive + "\\"));
    if (!root) return false;
    // Cuts off the drive and the separator after it: with the drive "Z:", "Z:\app" leaves "app",
    // and "Z:\" leaves an empty rest.
    const std::string rest = expected.size() > drive->size() + 1 ? expected.substr(drive->size() + 1) : std::string();
    return same(comparable_path(join_path(comparable_path(to_utf8(*root)), rest)));
}

Handle open_folder_itself(const std::wstring& path) {
    // Without the right to write, the folder is held all the same.
    for (const ACCESS_MASK access : {FOLDER_WRITE, FOLDER_READ}) {
        // No delete sharing: nobody renames or deletes the folder while it is held.
        Handle folder(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        // A failed Handle closes nothing when it goes, so the last error is still that of
        // CreateFileW, both for the test below and for the caller of this function.
        if (folder) return folder;
        // Only a refused access is worth a second try with fewer rights; a missing path, for
        // example, would fail the same way again.
        if (GetLastError() != ERROR_ACCESS_DENIED) break;
    }
    return Handle();
}

}  // namespace

Result<InstallFolder, OsError> InstallFolder::open(const std::string& path) {
    const std::wstring wide = to_wide(path);
    if (wide.empty()) return std::unexpected(OsError::from_code(ERROR_INVALID_NAME));
    Handle folder = open_folder_itself(wide);
    if (!folder) return std::unexpected(OsError::from_code(last_error()));
    // All checks from here on ask the handle that will be kept, not the path again, so what was
    // checked is what is held.
    const auto attributes = attributes_of(folder.get());
    if (!attributes) return std::unexpected(OsError::from_code(last_error()));
    // Tested before the folder flag because a link to a folder carries both flags and would pass
    // the folder test.
    if (*attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return std::unexpected(OsError::described("the install folder is a link, not a folder: " + path));
    if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::unexpected(OsError::from_code(ERROR_DIRECTORY));
    // The first check covers only the last part. Links further up were already followed when the
    // path was opened, and show only in where the handle really is.
    const auto final_path = final_path_of(folder.get());
    if (!final_path) return std::unexpected(OsError::from_code(last_error()));
    if (!resolves_to_itself(path, *final_path))
        return std::unexpected(OsError::described("the install folder is reached through a link: " + path +
                                                  " leads to " + comparable_path(to_utf8(*final_path))));
    InstallFolder opened(std::move(folder), path);
    // Runs only after every check has passed, with the folder already held.
    if (opened_observer()) opened_observer()(path);
    return opened;
}

// The results serve messages and log lines in this code; entries are opened by handle and relative
// name.
std::string InstallFolder::full_path(std::string_view relative) const {
    return relative.empty() ? path_ : join_path(path_, relative);
}

// Whatever cannot be reached or opened counts as Missing, including an entry below a link. Only a
// link in the last place is reported as Link.
EntryKind InstallFolder::kind_of(std::string_view relative) const {
    if (relative.empty()) return EntryKind::Folder;
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_READ);
    if (!leaf) return EntryKind::Missing;
    const auto entry = open_below(leaf->parent.get(), leaf->name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0);
    if (!entry) return EntryKind::Missing;
    if (is_link(leaf->parent.get(), entry->handle.get(), leaf->name)) return EntryKind::Link;
    const auto attributes = attributes_of(entry->handle.get());
    return (*attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
}

std::optional<std::vector<std::string>> InstallFolder::entry_names(std::string_view relative) const {
    const auto parts = split_parts(relative);
    if (!parts) return std::nullopt;
    const auto folder = walk(handle_.get(), *parts, FOLDER_READ, false);
    if (!folder) return std::nullopt;
    std::vector<std::string> names;
    constexpr DWORD BUFFER_BYTES = 64 * 1024;
    auto buffer = std::make_unique<std::byte[]>(BUFFER_BYTES);
    // The first request starts the listing from the beginning, and the later ones carry on where
    // the handle stopped. Asking for a restart each time would return the same entries for ever.
    FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
    for (;;) {
        // The call does not say how much it filled: a zeroed buffer ends at
        // the first empty record.
        std::memset(buffer.get(), 0, BUFFER_BYTES);
        if (!GetFileInformationByHandleEx(folder->get(), request, buffer.get(), BUFFER_BYTES)) break;
        request = FileIdBothDirectoryInfo;
        // NextEntryOffset counts from the current record, and 0 marks the last one. Both bounds
        // are checked before a name is read, so a record can never reach past the buffer.
        for (std::size_t at = 0; at + sizeof(FILE_ID_BOTH_DIR_INFO) <= BUFFER_BYTES;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.get() + at);
            if (info->FileNameLength == 0 ||
                at + offsetof(FILE_ID_BOTH_DIR_INFO, FileName) + info->FileNameLength > BUFFER_BYTES)
                break;
            // The length is in bytes and the name has no terminator: 10 bytes are 5 characters.
            const std::wstring_view name(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") names.push_back(to_utf8(name));
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    }
    // The loop ends with a failed call in any case, and only this error means that the listing is
    // complete. Other errors return nothing, so a partial list is not taken for the whole.
    if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
    return names;
}

Result<std::string, OsError> InstallFolder::read_small_file(std::string_view relative, std::size_t max_bytes) const {
    const std::string full = full_path(relative);
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_READ);
    if (!leaf) return std::unexpected(OsError::described("not a plain file: " + full));
    // Shared for reading only, so nobody can open the file for writing and change its size between
    // the size query and the read.
    auto file = open_below(leaf->parent.get(), leaf->name, GENERIC_READ, FILE_SHARE_READ, FILE_OPEN,
                           FILE_NON_DIRECTORY_FILE);
    if (!file) return std::unexpected(from_status(file.error()));
    if (is_link(leaf->parent.get(), file->handle.get(), leaf->name))
        return std::unexpected(OsError::described("not a plain file: " + full));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file->handle.get(), &size)) return std::unexpected(OsError::from_code(last_error()));
    // Checked before the buffer is allocated, so an unexpectedly large file costs no memory.
    if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes)
        return std::unexpected(OsError::described("file too large: " + full));
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file needs no read and gives an empty text. For others, fewer bytes than the size
    // counts as a failure, not as a shorter file.
    if (!bytes.empty() &&
        (!ReadFile(file->handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
         got != bytes.size()))
        return std::unexpected(OsError::described("short read: " + full));
    return bytes;
}

// Two names of the same file give equal identities. The last part is opened as itself, so a link
// gives its own identity, unlike file_identity, which follows it.
std::optional<FileIdentity> InstallFolder::identity_of(std::string_view relative) const {
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_READ);
    if (!leaf) return std::nullopt;
    const auto entry = open_below(leaf->parent.get(), leaf->name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0);
    if (!entry) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(entry->handle.get(), &info)) return std::nullopt;
    // The index comes in two halves: high 1 and low 2 make 0x100000002. It identifies a file only
    // within its volume, so the serial number belongs to it.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

Result<void, OsError> InstallFolder::create_folders(std::string_view relative, std::vector<std::string>* created) {
    const auto parts = split_parts(relative);
    if (!parts) return std::unexpected(from_status(NAME_INVALID));
    // Builds the relative path up to the folder just made: for "a\b\c", index 1 gives "a\b".
    // `created` receives these relative paths, parents first, while the log shows the full one.
    // Folders made before a later failure stay recorded.
    const auto on_created = [&](std::size_t last) {
        std::string made;
        for (std::size_t i = 0; i <= last; ++i) made = made.empty() ? to_utf8((*parts)[i]) : join_path(made, to_utf8((*parts)[i]));
        log_info("folder created: " + full_path(made));
        if (created) created->push_back(made);
    };
    const auto folder = walk(handle_.get(), *parts, FOLDER_WRITE, true, on_created);
    if (folder) return {};
    if (folder.error().link) return std::unexpected(OsError::described("not written through a link: " + full_path(relative)));
    return std::unexpected(from_status(folder.error().status));
}

// Expects the parent folder to exist. An old file of this name is removed rather than emptied, so
// its content is gone even if creating the new one then fails; replace_file avoids this by writing
// under another name.
Result<OutputFile, OsError> InstallFolder::create_new_file(std::string_view relative) {
    const std::string full = full_path(relative);
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_WRITE);
    if (!leaf) {
        if (leaf.error().link) return std::unexpected(OsError::described("not written through a link: " + full));
        return std::unexpected(from_status(leaf.error().status));
    }
    // Whatever has the name goes as a name: a planted second name of another
    // file must never be written through.
    if (auto old = open_below(leaf->parent.get(), leaf->name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0)) {
        const auto attributes = attributes_of(old->handle.get());
        const bool link = is_link(leaf->parent.get(), old->handle.get(), leaf->name);
        // Tells a link that can be deleted as itself from one that is_link reports for another
        // reason, such as a link hidden by Wine or unreadable attributes.
        const bool plain_link = attributes && (*attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        // Under Wine a link shown as a plain file cannot be deleted as itself.
        if ((link && !plain_link) || (!link && (*attributes & FILE_ATTRIBUTE_DIRECTORY)))
            return std::unexpected(OsError::described("cannot remove what is in the way: " + full));
        // The name is free only once `old` is closed, which happens at the end of this if
        // statement, before the new file is created.
        if (!delete_opened(old->handle.get())) return std::unexpected(OsError::from_code(last_error()));
        log_info(std::string(plain_link ? "link" : "file") + " removed: " + full);
    } else if (!is_not_found(old.error())) {
        return std::unexpected(from_status(old.error()));
    }
    // Not shared for writing or deleting: nobody changes or renames the file
    // while this run holds it.
    auto file = open_below(leaf->parent.get(), leaf->name, GENERIC_WRITE | DELETE, FILE_SHARE_READ, FILE_CREATE,
                           FILE_NON_DIRECTORY_FILE);
    if (!file) return std::unexpected(from_status(file.error()));
    // Ownership moves to the OutputFile, so the local Handle must let go or the file would be
    // closed twice. DELETE was asked for because place later renames the file through this same
    // handle.
    return OutputFile::adopt(file->handle.release());
}

Result<void, OsError> InstallFolder::place(OutputFile& file, std::string_view relative) {
    const std::string full = full_path(relative);
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_WRITE);
    if (!leaf) {
        if (leaf.error().link) return std::unexpected(OsError::described("not written through a link: " + full));
        return std::unexpected(from_status(leaf.error().status));
    }
    // Renames through the file's own handle while it is still open, so no other program can swap
    // the file between writing and naming it. A file already at the target is replaced.
    return set_name(file.native_handle(), leaf->parent.get(), leaf->name, true, FileRenameInformation);
}

Result<void, OsError> InstallFolder::replace_file(std::string_view relative, std::string_view bytes) {
    // "a\b.txt" is first written as "a\b.txt.new" in the same folder, so the last step is a mere
    // rename. A leftover ".new" from an earlier run is removed by create_new_file.
    const std::string temporary = std::string(relative) + ".new";
    auto file = create_new_file(temporary);
    if (!file) return std::unexpected(file.error());
    auto written = file->write_all(std::as_bytes(std::span(bytes.data(), bytes.size())));
    // The order matters: the bytes are written and flushed before the file takes its final name,
    // so the old file keeps its content until a complete one replaces it. After a failed step the
    // later ones are skipped and the temporary file is discarded.
    if (written) written = file->flush();
    if (written) written = place(*file, relative);
    if (!written) {
        file->discard();
        return written;
    }
    return {};
}

Result<void, OsError> InstallFolder::remove_file(std::string_view relative) {
    const std::string full = full_path(relative);
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_READ);
    // Below a link nothing is this installation's; below a missing folder nothing is left.
    if (!leaf) return {};
    auto entry = open_below(leaf->parent.get(), leaf->name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0);
    if (!entry) {
        if (is_not_found(entry.error())) return {};
        return std::unexpected(from_status(entry.error()));
    }
    const auto attributes = attributes_of(entry->handle.get());
    if (!attributes) return std::unexpected(OsError::from_code(last_error()));
    // A link is removed as an entry whether it stands for a file or a folder, so the two tests
    // below apply only to what is not a link.
    const bool link = (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link && (*attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::unexpected(OsError::from_code(ERROR_DIRECTORY));
    // Deleting this entry would delete the file it points to, so it is left in place and reported.
    if (!link && is_hidden_link(leaf->parent.get(), entry->handle.get(), leaf->name))
        return std::unexpected(OsError::from_code(ERROR_CANT_ACCESS_FILE));
    if (!delete_opened(entry->handle.get())) return std::unexpected(OsError::from_code(last_error()));
    // The deletion takes effect on closing. With this handle still open, the check below would not
    // show whether the name is really gone.
    entry->handle.reset();
    // A file another program holds open without delete sharing stays until it lets go.
    if (open_below(leaf->parent.get(), leaf->name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0))
        return std::unexpected(OsError::from_code(ERROR_ACCESS_DENIED));
    log_info(std::string(link ? "link" : "file") + " removed: " + full);
    return {};
}

// True means that nothing has this name any more, so a folder that was missing from the start
// counts too. A folder with entries fails in delete_opened, with no listing needed. An empty path
// is an invalid name and gives false, so the install folder itself is not removed here.
bool InstallFolder::remove_empty_folder(std::string_view relative) {
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_READ);
    if (!leaf) return leaf.error().link ? false : is_not_found(leaf.error().status);
    auto entry = open_below(leaf->parent.get(), leaf->name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0);
    if (!entry) return is_not_found(entry.error());
    const auto attributes = attributes_of(entry->handle.get());
    if (!attributes) return false;
    const bool link = (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link && !(*attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // Under Wine a link to a folder opens as that folder: left alone.
    if (!link && is_hidden_link(leaf->parent.get(), entry->handle.get(), leaf->name)) return false;
    if (!delete_opened(entry->handle.get())) return false;
    entry->handle.reset();
    if (open_below(leaf->parent.get(), leaf->name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0)) return false;
    log_info(std::string(link ? "link" : "folder") + " removed: " + full_path(relative));
    return true;
}

Result<void, OsError> InstallFolder::rename(std::string_view from, std::string_view to) {
    // Works for files only: a folder fails to open with the option below. A file already at the
    // target is replaced.
    auto source = walk_to_parent(handle_.get(), from, FOLDER_WRITE);
    if (!source) return std::unexpected(OsError::described("not renamed through a link: " + full_path(from)));
    auto file = open_below(source->parent.get(), source->name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN,
                           FILE_NON_DIRECTORY_FILE);
    if (!file) return std::unexpected(from_status(file.error()));
    if (is_link(source->parent.get(), file->handle.get(), source->name))
        return std::unexpected(OsError::described("not renamed through a link: " + full_path(from)));
    auto target = walk_to_parent(handle_.get(), to, FOLDER_WRITE);
    if (!target) return std::unexpected(OsError::described("not written through a link: " + full_path(to)));
    // The source has stayed open since its check, so the file renamed is the one that was checked.
    return set_name(file->handle.get(), target->parent.get(), target->name, true, FileRenameInformation);
}

Result<void, OsError> InstallFolder::add_second_name(std::string_view existing, std::string_view second) {
    auto source = walk_to_parent(handle_.get(), existing, FOLDER_READ);
    if (!source) return std::unexpected(OsError::described("not read through a link: " + full_path(existing)));
    // Sharing without write access keeps others from changing the bytes while they may have to be
    // copied below.
    auto file = open_below(source->parent.get(), source->name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    if (!file) return std::unexpected(from_status(file.error()));
    if (is_link(source->parent.get(), file->handle.get(), source->name))
        return std::unexpected(OsError::described("not read through a link: " + full_path(existing)));
    auto target = walk_to_parent(handle_.get(), second, FOLDER_WRITE);
    if (!target) return std::unexpected(OsError::described("not written through a link: " + full_path(second)));
    // Does not replace: a name already in use makes this fail as well, and the copy below then
    // takes its place, since create_new_file removes the old entry first.
    if (set_name(file->handle.get(), target->parent.get(), target->name, false, FileLinkInformation)) return {};
    // No second names on this file system: a copy keeps the bytes instead.
    auto copy = create_new_file(second);
    if (!copy) return std::unexpected(copy.error());
    std::array<std::byte, 64 * 1024> buffer;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file->handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            // Saved before discard, whose own system calls could change the last error.
            const DWORD error = GetLastError();
            copy->discard();
            return std::unexpected(OsError::from_code(error));
        }
        // A successful read of 0 bytes is the end of the file. The copy is then complete and is
        // closed as `copy` goes.
        if (got == 0) return {};
        if (auto written = copy->write_all(std::span(buffer).first(got)); !written) {
            copy->discard();
            return written;
        }
    }
}

Result<void, OsError> InstallFolder::check_replaceable(std::string_view relative) const {
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_READ);
    // Never opened through a link: nothing is written there anyway.
    if (!leaf) return {};
    // A trial only: sharing nothing makes the open fail while any other program has the file open
    // for reading or writing. The handle closes on return and nothing is changed, so the answer
    // holds just for that moment.
    auto file = open_below(leaf->parent.get(), leaf->name, DELETE | GENERIC_WRITE, 0, FILE_OPEN, 0);
    if (file || is_not_found(file.error())) return {};
    return std::unexpected(from_status(file.error()));
}

Result<FolderAccessList, OsError> InstallFolder::access_list() const { return read_access_list(handle_.get()); }

// ReOpenFile starts from the held handle, so the list goes to the folder that was checked and the
// path is not looked up again. It has to share reading and writing, because the held handle may
// have both rights.
Result<void, OsError> InstallFolder::protect(const std::string& sddl) {
    // A second handle for the list alone: the held one keeps its rights.
    Handle writer(ReOpenFile(handle_.get(), WRITE_DAC | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             FILE_FLAG_BACKUP_SEMANTICS));
    if (!writer) return std::unexpected(OsError::from_code(last_error()));
    if (auto applied = apply_access_list(writer.get(), sddl); !applied) return applied;
    log_info("access list set: " + path_ + " " + sddl);
    return {};
}

bool InstallFolder::remove_itself_if_empty() {
    // Noted while the folder is still held, to recognise it after the handle is closed. The held
    // handle does not share deletion, so the open with DELETE below would fail as long as it
    // exists. Past this point the object has no handle, even when the answer is false, and must
    // not be used for other work.
    BY_HANDLE_FILE_INFORMATION held;
    if (!GetFileInformationByHandle(handle_.get(), &held)) return false;
    // Let go, then open the name again as itself: only the very folder that
    // was held goes, never what may have taken its name meanwhile.
    handle_.reset();
    const std::wstring wide = to_wide(path_);
    Handle again(CreateFileW(wide.c_str(), DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION now;
    if (!again || !GetFileInformationByHandle(again.get(), &now) ||
        now.dwVolumeSerialNumber != held.dwVolumeSerialNumber || now.nFileIndexHigh != held.nFileIndexHigh ||
        now.nFileIndexLow != held.nFileIndexLow || (now.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // Fails for a folder that still has entries, which is the whole check for emptiness.
    if (!delete_opened(again.get())) return false;
    // Closed first because the folder disappears only with its last handle.
    again.reset();
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    log_info("folder removed: " + path_);
    return true;
}

bool InstallFolder::reaches_through_link(std::string_view relative) const {
    auto leaf = walk_to_parent(handle_.get(), relative, FOLDER_READ);
    // A way that ends for another reason, such as a missing folder, is not a link and gives false.
    if (!leaf) return leaf.error().link;
    const auto entry = open_below(leaf->parent.get(), leaf->name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, 0);
    return entry && is_link(leaf->parent.get(), entry->handle.get(), leaf->name);
}

Result<void, OsError> check_no_link_on_the_way(const std::string& path) {
    // Climbs to the nearest part that exists: for "C:\a\b\c" with only "C:\a" present, it stops at
    // "C:\a". What is missing below cannot hold a link yet.
    std::wstring at = to_wide(full_form(path));
    while (GetFileAttributesW(at.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::wstring parent = parent_path(std::wstring_view(at));
        // A root is the last stop; without this test a missing drive would keep the loop running
        // for ever.
        if (parent.empty() || parent == at) return {};
        at = std::move(parent);
    }
    if (!(GetFileAttributesW(at.c_str()) & FILE_ATTRIBUTE_DIRECTORY)) return {};
    // Opening runs all the checks of InstallFolder::open and lets the folder go again at once, so
    // a later open has to check anew. The opened observer hears of this folder too.
    if (auto opened = InstallFolder::open(to_utf8(at)); !opened) return std::unexpected(opened.error());
    return {};
}

std::optional<FileIdentity> file_identity(const std::string& path) {
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so a link gives the identity of what it leads
    // to. The backup flag lets folders be opened as well.
    Handle file(CreateFileW(to_wide(path).c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}


// An empty function switches the observer off, since open tests it before calling.
void set_install_folder_opened_observer(std::function<void(const std::string& path)> observer) {
    opened_observer() = std::move(observer);
}

}  // namespace tamrik
