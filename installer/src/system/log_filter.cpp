/*
 * Turns the filter text into a global level and a list of per-target levels, then answers which
 * level each output gets for a target. Parsing is all or nothing: one bad directive voids the
 * whole text. Levels are compared by their order in the enum, where a lower value lets more
 * through.
 */
#include "system/log_filter.h"

#include <algorithm>

namespace tamrik {
namespace {

// The target's last directive, else the global level.
LogLevel filtered_level(const LogFilter& filter, std::string_view target, LogLevel otherwise) {
    // Walks the whole list without stopping, so in "install=warn,install=debug" the later Debug
    // wins.
    LogLevel level = otherwise;
    for (const auto& [name, named_level] : filter.targets)
        if (name == target) level = named_level;
    return level;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<LogLevel> parse_log_level(std::string_view name) {
    struct Entry { std::string_view name; LogLevel level; };
    static constexpr Entry names[] = {
        {"trace", LogLevel::Trace}, {"debug", LogLevel::Debug},   {"info", LogLevel::Info},
        {"warn", LogLevel::Warn},   {"warning", LogLevel::Warn},  {"err", LogLevel::Error},
        {"error", LogLevel::Error}, {"critical", LogLevel::Critical}, {"off", LogLevel::Off},
    };
    // Names are matched exactly, in lower case only: "Info" has no value.
    for (const auto& e : names)
        if (e.name == name) return e.level;
    return std::nullopt;
}

std::optional<LogFilter> parse_log_filter(std::string_view text) {
    LogFilter filter;
    std::size_t start = 0;
    // `start` may equal the size: after "info," it is 5, the last item is empty and skipped, and
    // the loop ends at the break. Empty text therefore yields the default filter, with Info as its
    // global level.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item =
            trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!item.empty()) {
            const std::size_t eq = item.find('=');
            // "debug, install=info" gives a global level of Debug and one target, "install", at
            // Info. A repeated bare level replaces the earlier one.
            if (eq == std::string_view::npos) {
                const auto level = parse_log_level(item);
                if (!level) return std::nullopt;
                filter.global = *level;
            } else {
                const std::string_view target = trim(item.substr(0, eq));
                const auto level = parse_log_level(trim(item.substr(eq + 1)));
                if (target.empty() || !level) return std::nullopt;
                filter.targets.emplace_back(std::string(target), *level);
            }
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return filter;
}

LogLevel standard_output_level(const LogFilter& filter, std::string_view target) {
    return filtered_level(filter, target, target == RUN_LOG_TARGET ? LogLevel::Off : filter.global);
}

LogLevel log_file_level(const LogFilter& filter, std::string_view target) {
    // The smaller level is the more talkative: Debug stays Debug, while Warn or even Off becomes
    // Info.
    return std::min(LogLevel::Info, filtered_level(filter, target, filter.global));
}

}  // namespace tamrik
