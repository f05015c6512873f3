#pragma once
// Preparing the target folder, cleaning an earlier installation down to the
// launcher's user data, extracting the archive and undoing a failed extraction.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/archive.h"
#include "engine/install_types.h"

namespace tamrik {

// Top-level entries of an install folder that cleaning never removes.
inline constexpr std::array<std::string_view, 6> PRESERVED_NAMES = {
    "game", "screenshots", "downloads", "logs", "backup", "version.txt"};

// Exact length, ASCII letters compared without case.
bool is_preserved_name(std::string_view name);

// What the pipeline records about the target before it touches it.
struct TargetState {
    bool existed_before = false;
    bool empty_before = true;
};
TargetState inspect_target(const std::string& path);

bool dir_is_empty(const std::string& path);
Result<void, InstallError> prepare_target_dir(const std::string& path, bool overwrite);
void clean_install_dir(const std::string& path);
Result<void, InstallError> extract_archive(const ZipArchive& archive, const std::string& dest,
                                           const ProgressSink& progress);
void rollback_extraction(const std::string& dest, const TargetState& before);

}  // namespace tamrik
