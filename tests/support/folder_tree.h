#pragma once
// Folder trees for tests: relative path -> content, folders ending with "/",
// links with "@". Made with the C++ library, read back through the system so a
// link is seen as a link and never entered.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik::test {

using Tree = std::map<std::string, std::string>;

std::string read_text(const std::string& path);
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
