#pragma once
// One whole installation, in its fixed order: verify the payload, settle and
// prepare the folder, extract, create the data folders, register with
// Windows, create the shortcuts. Stops at the first failure; only a failed
// extraction is undone.
#include <array>
#include <string>
#include <string_view>

#include "engine/install_types.h"

namespace tamrik {

// The launcher's data folders, created below every installation.
inline constexpr std::array<std::string_view, 2> DATA_FOLDER_NAMES = {"game", "screenshots"};

// Gives the folder installed into: the given dest exactly as written, or the
// default for options.system. The sink is called synchronously on this thread.
Result<std::string, InstallError> run_install(const InstallOptions& options,
                                              const ProgressSink& progress);

}  // namespace tamrik
