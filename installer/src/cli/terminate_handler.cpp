// The handler the C++ runtime calls when an exception escapes or noexcept is
// broken. The library's own one names the exception's type through its
// demangler, 45 KiB of code in a program that reports through its standard
// handles anyway; this one writes what the exception says and aborts, as that
// one does. Linked into the executable itself (not the core library), so that
// it is defined before the C++ library is searched.
#include <cstdlib>
#include <exception>
#include <string>

#include "system/std_output.h"

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::string text = "terminate called";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            text.append(" after throwing: ").append(error.what());
        } catch (...) {
            text.append(" after throwing an exception of another type");
        }
    }
    text.push_back('\n');
    tamrik::write_stderr(text);
    std::abort();
}

}  // namespace __gnu_cxx
