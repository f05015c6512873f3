#include "wizard/wizard_entry.h"

#include "std_output.h"

namespace tamrik {

// The window is not part of this build yet: report the start failure.
int run_wizard() {
    write_stderr("error: GUI wizard failed: window: the wizard is not available in this build\n");
    return 2;
}

}  // namespace tamrik
