#pragma once
// Opens the setup wizard's window and runs its event loop until it closes.
// Exit code 0 when the window closed, 2 when it could not be started.

namespace tamrik {

int run_wizard();

}  // namespace tamrik
