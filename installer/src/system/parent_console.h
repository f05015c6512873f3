#pragma once
// The installer is a program of the GUI subsystem: Windows gives it no
// console, so typed in a terminal its help, errors and progress would go
// nowhere. Attaching to the console of the process that started it (the
// terminal's shell) sends the standard outputs that have no usable handle
// there; handles the caller redirected keep priority.
namespace tamrik {

// Attaches when a standard output has no usable handle and the parent process
// has a console; gives whether the missing outputs now reach a console.
// The wizard does not call it: a console attached to the wizard would end it
// with the terminal's Ctrl+C.
bool reach_parent_console();

}  // namespace tamrik
