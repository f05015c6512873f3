#pragma once
// Files and folder trees for tests: relative path -> content, folders ending
// with "/", links with "@". Made with the C++ library, read back through the
// system so a link is seen as a link and never entered.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik::test {

using Tree = std::map<std::string, std::string>;

// True when the path names anything (a file, a folder, a link).
bool path_exists(const std::string& path);
// Creates the folder and its missing parents; a failure leaves it missing.
void make_folders(const std::string& path);
// The file's bytes; empty when it cannot be read.
std::string read_text(const std::string& path);
// The same, nothing when the file cannot be opened.
std::optional<std::string> read_text_if_exists(const std::string& path);
// Creates the missing parent folders first.
void write_text(const std::string& path, std::string_view text);
void make_tree(const std::string& root, const Tree& tree);

// Everything below root; nothing when root does not exist. Nested names are
// joined with the given separator.
std::optional<Tree> read_tree_if_exists(const std::string& root, char separator = '\\');
// The same, an empty tree when root does not exist.
Tree read_tree(const std::string& root, char separator = '\\');

// Removes the folder (or file) with everything below it, as far as it can:
// links are removed as links, never entered, and an entry that cannot be
// removed (another process still holds it) is left at once, never retried,
// so a test's clean-up cannot hang on it. Nothing when the path is missing.
void remove_tree(const std::string& root);

// The names directly in a folder, sorted; none when it cannot be read.
std::vector<std::string> folder_names(const std::string& folder);

}  // namespace tamrik::test
