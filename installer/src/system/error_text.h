#pragma once
// The one text form of every error. Front ends call these; nothing else renders errors.
#include <cstdint>
#include <string>

#include "common/install_types.h"

namespace tamrik {

// Windows renders its message for a code; the caller's system supplies it.
std::string os_error_text(const OsError& error);
// The same for a Win32 code (GetLastError()).
std::string os_error_text(std::uint32_t code);
std::string error_text(const PayloadError& error);
std::string error_text(const ZipError& error);
std::string error_text(const RegistryError& error);
std::string error_text(const ShortcutError& error);
// "files in use: <paths> (...)", or "files in use by <programs>: <paths> (...)"
// when the programs are known.
std::string files_in_use_text(const FilesInUseError& error);
std::string error_text(const InstallError& error);

// "0x" is part of each prefix; this renders the eight upper-case hex digits.
std::string hresult_hex(std::uint32_t hresult);

}  // namespace tamrik
