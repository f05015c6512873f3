#pragma once
// Help and argument errors reach the person wherever the installer was
// started from: the standard handles the caller redirected, else the
// console of the terminal it was typed in, else (a shortcut, Explorer) a
// message box with the same text.
#include <string_view>

namespace tamrik {

// Text meant for standard output, such as the help.
void show_command_output(std::string_view text);
// Text meant for standard error, such as an argument error.
void show_command_error(std::string_view text);

}  // namespace tamrik
