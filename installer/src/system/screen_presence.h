#pragma once
// Whether this process's windows reach a screen at all. A window drawn where
// nobody can see it would leave a setup waiting for input forever: such a
// start is a failure the caller reports, with the way without a window.
#include <optional>
#include <string>

namespace tamrik {

// Why no window of this process can be seen, or none when one can: a window
// station without a visible desktop (a service, a task not run as the
// logged-on user), or Wine started without a display (its fallback driver
// accepts windows and shows them nowhere).
std::optional<std::string> why_no_screen();

}  // namespace tamrik
