#pragma once
// The questions the wizard asks after "Установить" and before anything is
// written: a second installation folder while another one is registered, and
// a folder that already holds someone else's files. Pure: the facts about the
// folder and the list of programs are gathered by install_facts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

// What the chosen folder and the list of programs hold when "Установить" is
// pressed.
struct InstallTargetFacts {
    std::string folder;  // the folder the installation will use, absolute
    // A folder the engine refuses (a drive root, a system folder): the page
    // already says so and nothing is asked about it.
    bool refused = false;
    // Top-level names in the folder; none when it is missing, is no folder
    // or cannot be listed (the engine then finds it empty too).
    std::optional<std::vector<std::string>> entry_names;
    // This product's record, or its launcher left by an earlier version.
    bool holds_installation = false;
    // Another folder that the list of programs names for this product's
    // installation and that still holds it (installation_elsewhere).
    std::optional<std::string> installation_elsewhere;
    // The version Windows lists for the scope, when it is newer than this
    // installer's (`ours`): installing would take it back.
    std::optional<std::string> newer_version_installed;
    std::string ours;
    // Programs started from the files the installation replaces (the
    // launcher, often only in the notification area), by file name.
    std::vector<std::string> running_programs;
};

enum class InstallQuestionKind { SecondFolder, NonEmptyFolder, Downgrade, ClosePrograms };

struct InstallQuestion {
    InstallQuestionKind kind = InstallQuestionKind::NonEmptyFolder;
    std::string title;
    std::string text;
    friend bool operator==(const InstallQuestion&, const InstallQuestion&) = default;
};

inline constexpr std::string_view QUESTION_YES = "Да";
inline constexpr std::string_view QUESTION_NO = "Нет";

// In the order they are asked: the second folder first (it changes what the
// list of programs and the shortcuts point at), then the folder's content.
// None for a refused folder, an empty one, one that holds only the launcher's
// user data (what an uninstall leaves) and one with an earlier installation.
std::vector<InstallQuestion> install_questions(const InstallTargetFacts& facts);

std::string second_folder_text(std::string_view registered_folder, std::string_view folder);
std::string non_empty_folder_text(std::string_view folder);
std::string downgrade_text(std::string_view installed, std::string_view ours);
std::string close_programs_text(const std::vector<std::string>& programs);

}  // namespace tamrik
