#pragma once
// Writes to the process's standard handles. A GUI-subsystem program has them
// only when the caller redirected them, or where the entry connected a
// console (system/parent_console.h); a missing handle drops the write.
#include <string_view>

namespace tamrik {

void write_stdout(std::string_view utf8);
void write_stderr(std::string_view utf8);

// Whether a write to the stream reaches anything: a file, a pipe or a console.
bool stdout_reaches_anything();
bool stderr_reaches_anything();

// From now on the streams whose standard handle is missing or unusable write
// to this console output handle, which stays open for the rest of the process.
void use_console_for_missing_outputs(void* console_output);

}  // namespace tamrik
