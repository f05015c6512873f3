#pragma once
// Writes to the process's standard handles. A GUI-subsystem program has them
// only when the caller redirected them; a missing handle drops the write.
#include <string_view>

namespace tamrik {

void write_stdout(std::string_view utf8);
void write_stderr(std::string_view utf8);

}  // namespace tamrik
