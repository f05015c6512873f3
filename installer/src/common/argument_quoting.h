#pragma once
// Quoting of arguments so that the system's standard command-line splitting
// (CommandLineToArgvW and the C runtime) reads each one back exactly.
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

// Unchanged when the argument is non-empty and holds no space, tab, line feed,
// vertical tab or double quote; otherwise quoted, with the backslashes that
// precede a quote (or the closing quote) doubled.
std::string quote_arg(std::string_view arg);

// Every argument quoted, in order, joined by single spaces.
std::string join_quoted(const std::vector<std::string>& args);

}  // namespace tamrik
