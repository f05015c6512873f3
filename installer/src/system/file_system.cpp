/*
 * Lists, creates, checks and removes folders and files by path, and writes files through
 * OutputFile. The public functions take UTF-8 and hand UTF-16 to helpers in the unnamed namespace,
 * so a name that came from a listing goes back to Windows unchanged. Removal starts from an
 * entry's own attributes and lets remove_tree_w call itself for the children, with links treated
 * as entries rather than followed. Creation climbs to the nearest existing parent and records new
 * folders on the way back down. Removal reports no failures, while creation and writing return an
 * OsError.
 */
#include "system/file_system.h"

#include <windows.h>

#include <filesystem>
#include <utility>

#include "system/handle.h"
#include "system/win_error.h"
#include "text.h"

namespace tamrik {
namespace {

// name[2] is read only once name[1] is known to be a dot, so the test stays within the terminator.
// Names such as ".git" or "..a" are ordinary entries.
bool is_dot_entry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Joined in UTF-16: a name with an unpaired surrogate must stay removable.
std::wstring child_path(const std::wstring& folder, std::wstring_view name) {
    // An empty folder gets no separator, since "\x" would mean the root of the current drive.
    // "C:\" with "x" gives "C:\x", and "C:\app" with "x" gives "C:\app\x".
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += name;
    return path;
}

// A search handle must be closed with FindClose, not CloseHandle, so Handle cannot own it. Copying
// is barred because two owners would close the same search twice.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

struct Entry {
    std::wstring name;
    DWORD attributes = 0;
};

// Calls visit(entry) for every entry but "." and "..", until it returns false.
// False when the folder could not be listed.
template <class Visit>
bool for_each_entry(const std::wstring& folder, Visit visit) {
    if (folder.empty()) return false;  // "*" alone would list the current folder
    const std::wstring pattern = child_path(folder, L"*");
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0));
    if (!find) return GetLastError() == ERROR_FILE_NOT_FOUND;  // a root without entries
    do {
        if (is_dot_entry(data.cFileName)) continue;
        // Stopping early still returns true: false is kept for a folder that could not be listed,
        // and folder_has_entries relies on the difference.
        if (!visit(Entry{data.cFileName, data.dwFileAttributes})) return true;
    } while (FindNextFileW(find.get(), &data));
    return true;
}

// Asks through an opened handle because GetFileAttributesW would describe a link itself.
// CreateFileW opens folders only with FILE_FLAG_BACKUP_SEMANTICS. A link whose target is gone
// gives nothing, just like a missing path.
std::optional<DWORD> attributes_following(const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    // Opening the path resolves every link on the way, as reading the target would.
    Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return info.dwFileAttributes;
}

bool is_folder_following(const std::wstring& path) {
    const auto attributes = attributes_following(path);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder that holds the path; nothing for a root, a bare name or "".
std::optional<std::wstring> parent_folder(const std::wstring& path) {
    std::filesystem::path p(path);
    while (p.has_relative_path() && !p.has_filename()) p = p.parent_path();  // "a\b\" is "a\b"
    if (!p.has_relative_path()) return std::nullopt;
    std::filesystem::path parent = p.parent_path();
    // create_folders_w calls itself with this result, so handing back the same path would make it
    // recurse without end.
    if (parent.empty() || parent == p) return std::nullopt;
    return parent.wstring();
}

// Tries the folder itself first and climbs only when a parent is missing. For "C:\a\b\c" with only
// "C:\a" present, the first try fails, the call for "C:\a\b" succeeds and is recorded, then
// "C:\a\b\c" is made and recorded. If a later step fails, the folders already made stay on disk
// and in `created`.
Result<void, OsError> create_folders_w(const std::wstring& path, std::vector<std::string>* created) {
    if (path.empty()) return {};
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        if (created) created->push_back(to_utf8(path));
        return {};
    }
    // Kept at once, because the checks below make system calls of their own that overwrite the
    // last error.
    const DWORD error = GetLastError();
    if (error != ERROR_PATH_NOT_FOUND) {
        // The create call also fails when the folder is already there. A link that leads to a
        // folder is accepted, but a plain file of that name is not.
        if (is_folder_following(path)) return {};
        return std::unexpected(OsError::from_code(error));
    }
    const auto parent = parent_folder(path);
    if (!parent) return std::unexpected(OsError::from_code(error));
    if (auto made = create_folders_w(*parent, created); !made) return made;
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        if (created) created->push_back(to_utf8(path));
        return {};
    }
    const DWORD again = GetLastError();
    // Another process may have made the folder between the two tries, which is as good as having
    // made it here.
    if (is_folder_following(path)) return {};
    return std::unexpected(OsError::from_code(again));
}

std::optional<std::wstring> final_path(const std::wstring& path) {
    Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    // The call returns the length without the terminator when the text fits, and the size needed
    // with the terminator when it does not. A path of 300 characters first returns 301, the buffer
    // grows to 301, and the second call returns 300, which is below the size and ends the loop.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file.get(), buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), 0);
        if (n == 0) return std::nullopt;
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(n);
    }
}

// Wine shows a Linux link to a file as a plain file, and deleting it there
// deletes the file it points to. Such an entry resolves to somewhere other
// than its own folder joined with its name. (Windows marks every link as a
// reparse point, so this never decides anything there.)
bool is_hidden_link(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return false;
    const auto entry = final_path(path);
    // The separator stays on the folder part, so an entry in a root is compared with "C:\" and not
    // with "C:", which means the current folder of that drive.
    const auto folder = final_path(path.substr(0, cut + 1));
    if (!entry || !folder) return false;
    // Only the folder is resolved, and the name is added as written. For "C:\app\x.txt" both sides
    // become "\\?\C:\app\x.txt" unless the entry itself leads elsewhere. Links above the folder
    // change both sides alike and do not count.
    const std::wstring expected = child_path(*folder, std::wstring_view(path).substr(cut + 1));
    return CompareStringOrdinal(entry->c_str(), static_cast<int>(entry->size()), expected.c_str(),
                                static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL;
}

// `attributes` must be those of the entry itself, as a listing or GetFileAttributesW gives them.
// With the attributes of a link's target the first test would miss the link, and the target's
// contents would be removed.
void remove_tree_w(const std::wstring& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link or junction: remove the link, never what it points to.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(path.c_str());
        else DeleteFileW(path.c_str());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!is_hidden_link(path)) DeleteFileW(path.c_str());
        return;
    }
    std::vector<Entry> entries;  // listed first: removing while listing may skip entries
    for_each_entry(path, [&](Entry entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    for (const Entry& entry : entries)
        remove_tree_w(child_path(path, entry.name), entry.attributes);
    // Comes last because RemoveDirectoryW takes only an empty folder. If a child could not be
    // removed, this call fails too, and the folders above it stay as well.
    RemoveDirectoryW(path.c_str());
}

}  // namespace

std::optional<std::uint32_t> attributes_following_links(const std::string& path) {
    return attributes_following(to_wide(path));
}

// Looks at the entry itself, so a link made for a file counts as plain even when its target is
// gone.
bool is_plain_file(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(to_wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Three answers: true for at least one entry, false for an empty folder, nothing when it could not
// be listed. The visitor stops at the first entry, so a large folder costs no more than a small
// one.
std::optional<bool> folder_has_entries(const std::string& path) {
    bool found = false;
    if (!for_each_entry(to_wide(path), [&](const Entry&) {
            found = true;
            return false;
        }))
        return std::nullopt;
    return found;
}

Result<void, OsError> create_folders(const std::string& path, std::vector<std::string>* created) {
    return create_folders_w(to_wide(path), created);
}

void remove_tree(const std::string& path) {
    const std::wstring wide = to_wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());  // the entry itself, not a link's target
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    remove_tree_w(wide, attributes);
}

void remove_entries_except(const std::string& folder,
                           const std::function<bool(std::string_view name)>& keep) {
    // `keep` sees the UTF-8 name, but removal uses the UTF-16 name from the listing, which may not
    // survive the conversion. Entries are removed after the listing has ended, and a folder that
    // cannot be listed loses nothing.
    const std::wstring wide = to_wide(folder);
    std::vector<Entry> doomed;
    for_each_entry(wide, [&](Entry entry) {
        if (!keep(to_utf8(entry.name))) doomed.push_back(std::move(entry));
        return true;
    });
    for (const Entry& entry : doomed) remove_tree_w(child_path(wide, entry.name), entry.attributes);
}

bool reaches_through_link(const std::string& base, std::string_view relative) {
    // Adds one part at a time and checks each prefix below the base: for "C:\app" and "a/b" it
    // checks "C:\app\a", then "C:\app\a\b". The base itself is not checked. Doubled or trailing
    // separators give empty parts, which are skipped.
    std::wstring path = to_wide(base);
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = start;
        while (end < relative.size() && relative[end] != '/' && relative[end] != '\\') ++end;
        if (end > start) {
            path = child_path(path, to_wide(relative.substr(start, end - start)));
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) return false;  // nothing further exists
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
            // Asked only for entries that are not folders, since is_hidden_link has to open both
            // the entry and its folder.
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && is_hidden_link(path)) return true;
        }
        start = end + 1;
    }
    return false;
}

void remove_file(const std::string& path) { DeleteFileW(to_wide(path).c_str()); }

// RemoveDirectoryW refuses a folder that still has entries, so no check for emptiness is needed
// here.
void remove_empty_folder(const std::string& path) { RemoveDirectoryW(to_wide(path).c_str()); }

Result<OutputFile, OsError> OutputFile::create(const std::string& path) {
    HANDLE h = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::unexpected(OsError::from_code(last_error()));
    // CREATE_ALWAYS also succeeds on an existing file, which it empties. The last error is then
    // the only sign that a file was there, so it must be read before any other system call.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    return OutputFile(h, existed);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), existed_(other.existed_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    // Without this check, assigning an object to itself would close its own file.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        existed_ = other.existed_;
    }
    return *this;
}

OutputFile::~OutputFile() { close(); }

// Leaves handle_ null, so a second call, or the destructor after an explicit close, does nothing.
void OutputFile::close() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

Result<void, OsError> OutputFile::write_all(std::span<const std::byte> data) {
    while (!data.empty()) {
        // WriteFile takes a 32-bit count, so the data goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), data.data(), chunk, &written, nullptr))
            return std::unexpected(OsError::from_code(last_error()));
        // A success that wrote nothing would leave `data` unchanged and repeat this loop for ever.
        if (written == 0) return std::unexpected(OsError::from_code(ERROR_WRITE_FAULT));
        // Moves on by what was really written, which may be less than the chunk asked for.
        data = data.subspan(written);
    }
    return {};
}

}  // namespace tamrik
