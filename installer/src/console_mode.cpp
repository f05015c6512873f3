#include "console_mode.h"

#include "std_output.h"

namespace tamrik {

// The installation engine is not part of this build yet: report failure, never success.
int run_console_installation(const InstallOptions&, bool) {
    write_stderr("\n✗ установка не удалась: installation engine is not available in this build\n");
    return 2;
}

}  // namespace tamrik
