/*
 * Reports that the installer's window could not open, on stderr and in a message box that offers
 * the silent command-line installation instead.
 */
#include "wizard/window/start_failure.h"

#include <string>

#include "common/product.h"
#include "system/process_path.h"
#include "system/std_output.h"
#include "system/message_box.h"
#include "common/text.h"

namespace tamrik {

namespace {

// Falls back to a fixed name when the path is unknown, so the suggested command is still complete.
std::string program_file_name() {
    const auto path = own_exe_path();
    return path ? std::string(file_name(*path)) : "tamrik-installer.exe";
}

}  // namespace

std::string start_failure_message(std::string_view cause, std::string_view program_name) {
    std::string text = "Не удалось открыть окно установщика.\n\nПричина: ";
    text.append(cause);
    text.append("\n\nУстановить можно и без окна, из командной строки:\n");
    text.append(program_name);
    text.append(" --silent");
    return text;
}

void report_start_failure(std::string_view cause) {
    // Written first, so the cause is already on stderr while the box waits.
    write_stderr("error: GUI wizard failed: " + std::string(cause) + "\n");
    show_message_box(SETUP_TITLE, start_failure_message(cause, program_file_name()), MessageKind::Error);
}

}  // namespace tamrik
