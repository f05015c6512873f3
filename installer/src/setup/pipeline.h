#pragma once
// One whole installation, in its fixed order: verify the payload, settle and
// prepare the folder, extract, create the data folders, record what was
// written, register with Windows, create the shortcuts. Stops at the first
// failure; a failure up to the record takes back the files this run wrote.
#include <array>
#include <string>
#include <string_view>

#include "common/install_types.h"
#include "engine/preserved_names.h"

namespace tamrik {

// How long programs asked to close (InstallOptions::close_apps) are waited for.
inline constexpr std::uint32_t CLOSE_APPS_WAIT_MS = 15000;

// Gives the folder installed into: the given dest (the front ends make it
// absolute), or the default for options.system. The sink is called synchronously on this thread.
Result<std::string, InstallError> run_install(const InstallOptions& options,
                                              const ProgressSink& progress);

}  // namespace tamrik
