#pragma once
// The system's splitting of a command line into arguments (the rules of
// CommandLineToArgvW), written out so that quoting can be checked without
// Windows, by the host build's fuzzers. A unit test compares it with the real
// splitter under Wine. Pure: UTF-8 in, UTF-8 out; the special characters are
// all ASCII, so splitting UTF-8 equals splitting UTF-16.
#include <string>
#include <string_view>
#include <vector>

namespace tamrik::test {

// The whole command line, program name first, as the system splits it.
std::vector<std::string> split_command_line(std::string_view line);

}  // namespace tamrik::test
