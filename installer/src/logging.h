#pragma once
// Process-wide logging: one subscriber installed at start, filtered by
// TAMRIK_LOG, written to standard output, coloured unless NO_COLOR is set.
#include <memory>
#include <string>

namespace spdlog { class logger; }

namespace tamrik {

void setup_logging();

// The named logger of one layer ("window", "gl", "wizard"); created on first use
// with the level the filter gives its name.
std::shared_ptr<spdlog::logger> logger_for(const std::string& target);

}  // namespace tamrik
