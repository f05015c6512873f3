#pragma once
// Workarounds for what Wine shows differently from Windows, in one place.
//
// Wine shows a Linux symbolic link to a file as a plain file (Windows marks
// every link as a reparse point), and deleting it there deletes the file it
// points to. It also opens a link to a folder as that folder, even when asked
// for the link itself. Such an entry resolves to somewhere other than its own
// folder joined with its name; these checks find it. On Windows, where a link
// is opened as itself, they never decide anything.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

// The path the system resolves an open handle to (links followed).
std::optional<std::wstring> final_path_of(HANDLE handle);
std::optional<std::wstring> final_path_of(const std::wstring& path);

// True when the plain file `path` is really a link in disguise.
bool is_hidden_link(const std::wstring& path);

// The same test for an entry opened relative to its folder: `entry` resolves
// somewhere other than `folder` joined with `name`.
bool is_hidden_link(HANDLE folder, HANDLE entry, std::wstring_view name);

}  // namespace tamrik
