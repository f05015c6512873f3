#include "wizard/window/start_failure.h"

#include <windows.h>

#include <string>

#include "common/product.h"
#include "system/std_output.h"
#include "system/message_box.h"
#include "common/text.h"

namespace tamrik {

namespace {

std::string program_file_name() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "tamrik-installer.exe";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return to_utf8(file_name(path));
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
    write_stderr("error: GUI wizard failed: " + std::string(cause) + "\n");
    show_message_box(SETUP_TITLE, start_failure_message(cause, program_file_name()), MessageKind::Error);
}

}  // namespace tamrik
