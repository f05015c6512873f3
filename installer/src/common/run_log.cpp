/*
 * Forwards records to one process-wide writer, and drops them while none is set.
 */
#include "common/run_log.h"

namespace tamrik {
namespace {
RunLogWriter g_writer = nullptr;
}  // namespace

void set_run_log_writer(RunLogWriter writer) { g_writer = writer; }

void run_log(RunLogLevel level, std::string_view text) {
    if (g_writer != nullptr) g_writer(level, text);
}

}  // namespace tamrik
