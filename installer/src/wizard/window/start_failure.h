#pragma once
// What a person sees when the wizard's window cannot open: started by a
// double-click the program has no console, so the failure is shown in a
// message box as well as written to standard error. The box carries the
// setup program's title (SETUP_TITLE).
#include <string>
#include <string_view>

namespace tamrik {

// The box's text: the cause (the English "<layer>: <reason>") and the way to
// install without a window, with the program's own file name.
std::string start_failure_message(std::string_view cause, std::string_view program_name);

// Writes "error: GUI wizard failed: <cause>" to standard error and shows the
// message box until it is closed (where no display can show it, the box
// fails at once and standard error is all there is).
void report_start_failure(std::string_view cause);

}  // namespace tamrik
