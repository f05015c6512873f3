// Where the shortcuts of each scope are written and where they are looked
// for: the shell's folders first, the environment's as the fallback and as
// the place earlier versions wrote to, and never the environment for a run
// that takes its folders from the shell.
#include <windows.h>

#include <knownfolders.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "known_folder_path.h"
#include "redirected_shell_folders.h"
#include "scoped_environment.h"
#include "system/shortcut_folders.h"
#include "temp_folder.h"

namespace tamrik {
namespace {

using Kind = ShortcutError::Kind;

// Where a folder is: the shell's redirected folders, the environment's, the
// environment's spelled in other letter case, or the common ones.
enum class Place { Shell, Environment, Common };
// What the shell is made to report in a case. TheSameInCapitals differs from
// TheEnvironmentsFolders in letter case alone, so the pair shows that folders are told apart
// without regard to case.
enum class ShellNames { Elsewhere, TheEnvironmentsFolders, TheSameInCapitals, Nothing };

// One row sets up the environment and the shell, then names the expected folders. The same list
// serves both questions: its first place is the folder to write to, the whole list in order is
// where to look.
struct Case {
    const char* name;
    ShortcutScope scope;
    bool environment_set;  // APPDATA and USERPROFILE
    ShellNames shell;
    // Where shortcuts are written, first, then the other places looked in;
    // empty when no folder can be named, and then the error.
    std::vector<Place> places;
    // Compared only when places is empty, so rows that name a folder can leave this default as it
    // is.
    Kind error = Kind::ComInit;
    // The name the error must carry: an environment variable when the fallback fails, the shell's
    // own value name when the shell is the only source.
    const char* start_menu_variable = "";
    const char* desktop_variable = "";
};

// The environment scope still asks the shell first; its name tells that it may fall back on the
// variables, which BY_SHELL must not do.
const ShortcutScope BY_ENVIRONMENT{false, FolderSource::Environment};
const ShortcutScope BY_SHELL{false, FolderSource::Shell};
const ShortcutScope ALL_USERS{true, FolderSource::Shell};

// Each row is set up afresh, so the order of rows carries no meaning. For example, the first row
// expects two folders, the shell's and then the environment's, while the same shell folders under
// BY_SHELL give one, although the variables are set.
const Case CASES[] = {
    {"redirected: written where the shell says, the environment's looked in too", BY_ENVIRONMENT, true,
     ShellNames::Elsewhere, {Place::Shell, Place::Environment}},
    {"not redirected: one folder", BY_ENVIRONMENT, true, ShellNames::TheEnvironmentsFolders, {Place::Environment}},
    {"not redirected, other letter case: still one folder", BY_ENVIRONMENT, true, ShellNames::TheSameInCapitals,
     {Place::Shell}},
    {"the shell names none: the environment's", BY_ENVIRONMENT, true, ShellNames::Nothing, {Place::Environment}},
    {"redirected, no environment: the shell's only", BY_ENVIRONMENT, false, ShellNames::Elsewhere, {Place::Shell}},
    {"neither names one", BY_ENVIRONMENT, false, ShellNames::Nothing, {}, Kind::EnvVarMissing, "APPDATA",
     "USERPROFILE"},
    {"from the shell: never the environment's", BY_SHELL, true, ShellNames::Elsewhere, {Place::Shell}},
    {"from the shell, which names none: no folder", BY_SHELL, true, ShellNames::Nothing, {},
     Kind::KnownFolderMissing, "Programs", "Desktop"},
    {"all users: the common folders whatever the user's are", ALL_USERS, true, ShellNames::Elsewhere,
     {Place::Common}},
};

// Raises the case in UTF-16, so letters outside ASCII change too. The buffer is changed in place
// and keeps its length.
std::string upper(const std::string& text) {
    std::wstring wide = to_wide(text);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return to_utf8(wide);
}

TEST(ShortcutFoldersTests, WrittenAndLookedForWhereTheScopeSays) {
    const test::TempFolder temp;
    const std::string appdata = temp / "Env\\AppData\\Roaming";
    const std::string profile = temp / "Env\\Profile";
    const std::string environment_programs = join_path(appdata, "Microsoft\\Windows\\Start Menu\\Programs");
    const std::string environment_desktop = join_path(profile, "Desktop");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // Lives for one round of the loop and must be there before the folders are asked for. A
        // nullopt stands for a variable that is not set, which is not the same as one set to an
        // empty path.
        const test::ScopedEnvironment environment(
            {{"APPDATA", c.environment_set ? std::optional(appdata) : std::nullopt},
             {"USERPROFILE", c.environment_set ? std::optional(profile) : std::nullopt}});
        // Both stay empty for ShellNames::Nothing, and that is how the shell is told to name no
        // folder.
        std::string shell_programs;
        std::string shell_desktop;
        switch (c.shell) {
            case ShellNames::Elsewhere:
                shell_programs = temp / "Облако\\Программы";
                shell_desktop = temp / "Облако\\Рабочий стол";
                break;
            case ShellNames::TheEnvironmentsFolders:
                shell_programs = environment_programs;
                shell_desktop = environment_desktop;
                break;
            case ShellNames::TheSameInCapitals:
                // The strings are compared exactly below, so this row also fixes which spelling
                // survives when two folders count as one: the shell's, in capitals.
                shell_programs = upper(environment_programs);
                shell_desktop = upper(environment_desktop);
                break;
            case ShellNames::Nothing: break;
        }
        // Has to stay alive until the last folder call of the round, since the calls below read
        // what it put in place.
        const test::RedirectedShellFolders shell({{"Programs", shell_programs}, {"Desktop", shell_desktop}});
        // Turns a place of the row into a path. The common folders are asked from the system,
        // because the redirection covers the user's folders and leaves those alone.
        const auto programs_at = [&](Place place) {
            if (place == Place::Common) return test::known_folder_path(FOLDERID_CommonPrograms);
            return place == Place::Shell ? shell_programs : environment_programs;
        };
        const auto desktop_at = [&](Place place) {
            if (place == Place::Common) return test::known_folder_path(FOLDERID_PublicDesktop);
            return place == Place::Shell ? shell_desktop : environment_desktop;
        };
        std::vector<std::string> start_menus;
        std::vector<std::string> desktops;
        for (const Place place : c.places) {
            // The start menu gets a subfolder of its own under Programs, while desktop shortcuts
            // lie directly in the desktop folder, so only this path is joined.
            start_menus.push_back(join_path(programs_at(place), "Вельмора"));
            desktops.push_back(desktop_at(place));
        }

        // Whole lists are compared: a folder too many, a repeated one or another order fails just
        // as a missing one does.
        EXPECT_EQ(start_menu_folders(c.scope), start_menus);
        EXPECT_EQ(desktop_folders(c.scope), desktops);
        const auto start_menu = start_menu_folder(c.scope);
        const auto desktop = desktop_folder(c.scope);
        if (c.places.empty()) {
            // An assertion and not an expectation, because the error may be read only when there
            // is no folder. A failure here also ends the remaining rows.
            ASSERT_FALSE(start_menu);
            ASSERT_FALSE(desktop);
            EXPECT_EQ(start_menu.error().kind, c.error);
            EXPECT_EQ(start_menu.error().variable, c.start_menu_variable);
            EXPECT_EQ(desktop.error().kind, c.error);
            EXPECT_EQ(desktop.error().variable, c.desktop_variable);
        } else {
            // Ties writing to looking: the folder written to must be the first one looked in, or a
            // shortcut just made would not be the first found.
            EXPECT_EQ(start_menu, start_menus.front());
            EXPECT_EQ(desktop, desktops.front());
        }
    }
}

}  // namespace
}  // namespace tamrik
