#pragma once
// A .lnk file written through the shell, as an earlier version or another
// program would have left it.
#include <string>

namespace tamrik::test {

// Creates the missing folders first; a failure fails the calling test.
void write_shortcut(const std::string& lnk, const std::string& target);

}  // namespace tamrik::test
