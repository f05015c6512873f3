#include "std_output.h"

#include <windows.h>

namespace tamrik {
namespace {

void write_all(DWORD which, std::string_view bytes) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
}

}  // namespace

// WriteFile goes straight to the handle: there is no buffer to flush.
void write_stdout(std::string_view utf8) { write_all(STD_OUTPUT_HANDLE, utf8); }
void write_stderr(std::string_view utf8) { write_all(STD_ERROR_HANDLE, utf8); }

}  // namespace tamrik
