#include "setup/own_log_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/text.h"
#include "system/file_listing.h"
#include "system/full_path.h"

namespace tamrik {
namespace {

std::string& own_log_path() {
    static std::string path;
    return path;
}

bool same_name(std::string_view a, std::string_view b) { return same_text_ignoring_case(to_wide(a), to_wide(b)); }

// The log's path below `folder`, one name per step; empty when it lies elsewhere.
std::vector<std::string> steps_below(const std::string& folder, const std::string& log) {
    std::vector<std::string> steps;
    std::string at = log;
    for (;;) {
        const std::string parent = parent_path(at);
        const std::string_view name = file_name(at);
        if (parent.empty() || parent == at || name.empty()) return {};
        steps.emplace_back(name);
        if (same_path(parent, folder)) break;
        at = parent;
    }
    std::ranges::reverse(steps);
    return steps;
}

}  // namespace

void set_own_log_file(std::string absolute_path) { own_log_path() = std::move(absolute_path); }

bool leads_only_to_own_log(const std::string& folder, const std::string& name) {
    if (own_log_path().empty()) return false;
    const std::vector<std::string> steps = steps_below(folder, own_log_path());
    if (steps.empty() || !same_name(steps.front(), name)) return false;
    // Each folder on the way holds exactly the next step: any other file in
    // it is someone else's.
    std::string at = join_path(folder, steps.front());
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const auto names = folder_entry_names(at);
        if (!names || names->size() != 1 || !same_name(names->front(), steps[i])) return false;
        at = join_path(at, steps[i]);
    }
    return is_plain_file(at);
}

}  // namespace tamrik
