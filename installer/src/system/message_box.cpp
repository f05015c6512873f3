/*
 * Shows UTF-8 text in a message box without an owner window and blocks the caller until it is
 * closed.
 */
#include "system/message_box.h"

#include <windows.h>

#include "common/text.h"

namespace tamrik {

void show_message_box(std::string_view title, std::string_view text, MessageKind kind) {
    const UINT icon = kind == MessageKind::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxW(nullptr, to_wide(text).c_str(), to_wide(title).c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace tamrik
