// Command-line installations run the way a script runs them, checked through
// what Windows sees afterwards: files, the uninstall entry's raw values, the
// shortcuts as the shell reads them, both outputs byte for byte, exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/text.h"
#include "install_sandbox.h"
#include "shell_places.h"
#include "system/win_error.h"
#include "temp_folder.h"

namespace tamrik {
namespace {

using namespace install_test;

// The progress lines in the order a run prints them. The tests join a leading part of them to show
// how far a run got: a failure while registering ends with REGISTERING, with neither SHORTCUTS nor
// DONE after it.
const std::string HEADER = "Вельмора Launcher - установка...\n";
const std::string VERIFYING = "  • проверка payload...\n";
// The count is that of the payload's files, which expect_files asserts to be two; a payload with
// another file needs both changed.
const std::string EXTRACTED = "  • распаковка: 2/2\n";
const std::string REGISTERING = "  • регистрация в системе...\n";
const std::string SHORTCUTS = "  • создание ярлыков...\n";
const std::string DONE = "  • готово.\n";

// The shortcut line appears only when the run writes shortcuts. The folder is printed as the run
// resolved it, so callers pass the final path and not the one they typed.
std::string success_output(const std::string& folder, bool shortcuts) {
    return HEADER + VERIFYING + EXTRACTED + REGISTERING + (shortcuts ? SHORTCUTS : "") + DONE +
           "\n✓ установлено в: " + folder + "\n";
}

// The text for standard error. The progress lines go to standard output, so the two are compared
// separately.
std::string failure_output(const std::string& error) {
    return "\n✗ установка не удалась: " + error + "\n";
}

// Asks the system for the message instead of spelling it out, so the expectation does not depend
// on the language of Windows. ERROR_ACCESS_DENIED, for example, is 5, so its text ends in " (os
// error 5)".
std::string os_error(std::uint32_t code) {
    return system_message(code) + " (os error " + std::to_string(code) + ")";
}

// Compared directly with folder_names, so the order counts: capital letters sort before small
// ones, which puts VelmoraLauncher.exe ahead of game.
const std::vector<std::string> INSTALLED = {"VelmoraLauncher.exe", "game", "screenshots",
                                            "uninstall.exe", "velmora-install.record"};

// Lets a test list names in a readable order and still compare them with folder_names.
// "VelmoraLauncher.exe", for example, belongs before "Version.TXT" because 'l' sorts before 'r'.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Compared as a whole: the test framework's text diff of two programs takes forever.
void expect_payload_file(const std::string& folder, const std::string& name) {
    // Static, so the payload is read once and shared by all checks of the process.
    static const auto payload = payload_entries();
    const auto content = read_text_if_exists(join_path(folder, name));
    // An ASSERT leaves only this helper; the calling test goes on, so one missing file does not
    // hide the state of the others.
    ASSERT_TRUE(content.has_value()) << name;
    EXPECT_TRUE(*content == payload.at(name)) << name << ": " << content->size() << " bytes";
}

// Checks the names first and then the contents.
void expect_files(const std::string& folder) {
    EXPECT_EQ(folder_names(folder), INSTALLED) << folder;
    // Guards the two checks below: a file added to the payload fails here until it is compared as
    // well.
    ASSERT_EQ(payload_entries().size(), 2u);
    expect_payload_file(folder, "VelmoraLauncher.exe");
    expect_payload_file(folder, "uninstall.exe");
}

// The entry must exist under exactly one root, so a per-user run that also wrote to the machine,
// or the reverse, fails. The key is compared as a whole, which catches a surplus value as well as
// a wrong one.
void expect_entry(HKEY root, const std::string& folder) {
    const HKEY other = root == HKEY_CURRENT_USER ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    EXPECT_EQ(read_key(root, UNINSTALL_KEY), expected_uninstall_entry(folder));
    EXPECT_EQ(read_key(other, UNINSTALL_KEY), std::nullopt);
}

// The list of names is exact, so this also proves that shortcuts under earlier names are gone from
// the menu.
void expect_start_menu(const std::string& menu, const std::string& folder) {
    EXPECT_EQ(folder_names(menu),
              (std::vector<std::string>{"Вельмора Лаунчер.lnk", "Удалить Вельмора.lnk"}));
    EXPECT_EQ(read_shortcut(join_path(menu, "Вельмора Лаунчер.lnk")),
              expected_shortcut(join_path(folder, "VelmoraLauncher.exe")));
    EXPECT_EQ(read_shortcut(join_path(menu, "Удалить Вельмора.lnk")),
              expected_shortcut(join_path(folder, "uninstall.exe")));
}

// An exact list works here because the desktop belongs to the sandbox and starts out empty unless
// a test puts something there.
void expect_desktop(const InstallSandbox& box, const std::string& folder) {
    EXPECT_EQ(folder_names(box.desktop_folder()), std::vector<std::string>{"Вельмора.lnk"});
    EXPECT_EQ(read_shortcut(join_path(box.desktop_folder(), "Вельмора.lnk")),
              expected_shortcut(join_path(folder, "VelmoraLauncher.exe")));
}

// The public desktop holds other programs' shortcuts too: only ours is looked at.
void expect_public_desktop(const std::string& folder) {
    EXPECT_EQ(read_shortcut(test::public_desktop_shortcut()), expected_shortcut(join_path(folder, "VelmoraLauncher.exe")));
}

// One command line and what it should lead to. The four flags are expectations: the test neither
// derives them from `flags` nor adds arguments for them, so they have to be kept in step by hand.
struct SuccessCase {
    const char* name;
    std::vector<std::string> flags;
    const char* dest;  // below the sandbox; nullptr: no --dest
    // Has to be true exactly when `flags` holds --silent, as it decides whether progress output is
    // expected.
    bool quiet;
    // Whether shortcuts are written at all; the output's shortcut line follows this flag too.
    bool start_menu;
    bool desktop;
    // Selects the machine's registry root, the common Start menu and the public desktop in place
    // of the user's.
    bool system;
};

// After the folder come quiet, start_menu, desktop and system. "desktop alone" therefore reads:
// default folder, not quiet, Start-menu shortcuts, a desktop shortcut, current user only.
const SuccessCase SUCCESS_CASES[] = {
    {"quiet default options", {"--silent"}, nullptr, true, true, false, false},
    {"desktop alone", {"--desktop"}, nullptr, false, true, true, false},
    {"dest", {}, "Games\\Velmora", false, true, false, false},
    {"no shortcuts", {"--no-shortcuts"}, "Games\\Velmora", false, false, false, false},
    {"no shortcuts wins over desktop", {"--no-shortcuts", "--desktop"}, "Games\\Velmora", false,
     false, false, false},
    {"cyrillic dest", {"--desktop", "--silent"}, "Игры\\Вельмора Лаунчер", true, true, true, false},
    {"trailing backslash", {}, "Games\\Velmora\\", false, true, false, false},
    {"all users default", {"--system", "--overwrite"}, nullptr, false, true, false, true},
    {"all users dest", {"--system", "--silent", "--desktop"}, "Games\\Всем", true, true, true, true},
};

// Every case gets a fresh sandbox, so no case meets the files or the registry entry of the one
// before it and none needs --overwrite to succeed.
TEST(ConsoleInstallE2eTests, SuccessfulInstallations) {
    for (const SuccessCase& c : SUCCESS_CASES) {
        SCOPED_TRACE(c.name);
        InstallSandbox box;
        std::vector<std::string> args = c.flags;
        std::string folder;
        if (c.dest) {
            folder = join_path(box.root(), c.dest);
            // The flag and its path have to stay next to each other, so they are added together
            // after the other flags.
            args.insert(args.end(), {"--dest", folder});
        } else {
            // All users: the Program Files folder the shell names, not the
            // one the environment of the sandbox points to.
            folder = c.system ? test::all_users_default_folder() : PER_USER_DEFAULT;
        }

        const auto r = box.run(args);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.out, c.quiet ? "" : success_output(folder, c.start_menu));
        EXPECT_EQ(r.err, "");

        expect_files(folder);
        // The two data folders are created by the installation but must hold nothing yet.
        EXPECT_EQ(folder_names(join_path(folder, "game")), std::vector<std::string>{});
        EXPECT_EQ(folder_names(join_path(folder, "screenshots")), std::vector<std::string>{});
        expect_entry(c.system ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, folder);
        // All users: the common Start menu and the public desktop; the
        // folders the environment names get nothing.
        const std::string menu = c.system ? test::common_start_menu_folder() : box.start_menu_folder();
        // Without shortcuts the menu folder itself must not appear, not merely stay empty.
        if (c.start_menu) expect_start_menu(menu, folder);
        else EXPECT_FALSE(path_exists(menu));
        // The public desktop is checked for one shortcut, the sandbox's by its full list. When no
        // desktop shortcut was asked for, the sandbox's desktop has to be empty.
        if (c.desktop && c.system) expect_public_desktop(folder);
        else if (c.desktop) expect_desktop(box, folder);
        else EXPECT_EQ(folder_names(box.desktop_folder()), std::vector<std::string>{});
        // The sandbox's environment names other folders than the shell does, so anything found in
        // them means the run followed the environment.
        if (c.system) {
            EXPECT_FALSE(path_exists(box.start_menu_folder()));
            EXPECT_EQ(folder_names(box.desktop_folder()), std::vector<std::string>{});
            EXPECT_FALSE(path_exists(box.program_files()));
            // Without --desktop an all-users run must not put its shortcut on the public desktop
            // either.
            if (!c.desktop) EXPECT_FALSE(path_exists(test::public_desktop_shortcut()));
        }
        // Only the wizard remembers its folder.
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, VENDOR_KEY), std::nullopt);
    }
}

// Mode selection reads the arguments as given: after "--dest" the folder may
// be named like a switch ("--silent", relative to the current folder), and
// it still makes the installation quiet, as it did before folders were made
// absolute.
TEST(ConsoleInstallE2eTests, AFolderNamedLikeTheQuietSwitchStillMakesTheRunQuiet) {
    InstallSandbox box;
    auto options = box.options();
    // The folder is given as a relative name, so the run needs a known current folder to resolve
    // it against.
    options.working_directory = box.root();
    // Started directly and not through box.run, because the changed options have to be passed
    // along. The single "--silent" here is both the value of --dest and the switch that selects
    // the quiet mode.
    const auto r = test::run_process(test::installer_exe(), {"--no-shortcuts", "--dest", "--silent"}, options);
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // Shows that the word was still used as a folder name although it also chose the mode.
    expect_files(join_path(box.root(), "--silent"));
}

// The folder is made absolute the way Windows resolves paths, which drops a
// trailing space or dot of the last part: the files land where the uninstall
// entry and the shortcuts say, in the folder a person sees.
TEST(ConsoleInstallE2eTests, DestWithTrailingSpaceIsResolvedAsWindowsDoes) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Games\\Velmora");
    // The second run installs over the first, and says so.
    std::string expected = success_output(folder, true);
    // Both spellings use one sandbox and lead to the same folder, so the second pass finds the
    // installation of the first.
    for (const char* written : {"Games\\Velmora ", "Games\\Velmora."}) {
        SCOPED_TRACE(written);
        // The first pass would succeed without --overwrite; the second needs it because the folder
        // is no longer empty.
        const auto r = box.run({"--overwrite", "--dest", join_path(box.root(), written)});
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.out, expected);
        // Puts the re-install line directly after the header: substr(HEADER.size()) is everything
        // from the payload check on, so the order becomes header, re-install line, payload check
        // and the rest.
        expected = HEADER + "  • переустановка 1.0.5\n" + expected.substr(HEADER.size());
        EXPECT_EQ(r.err, "");
        expect_files(folder);
        expect_entry(HKEY_CURRENT_USER, folder);
        // A second folder whose name kept the space or the dot would show up beside this one.
        EXPECT_EQ(folder_names(join_path(box.root(), "Games")), std::vector<std::string>{"Velmora"});
    }
}

// Runs once with and once without a desktop shortcut. Old names are cleared only from places the
// run writes to, so the Start menu is cleaned both times and the desktop only with --desktop.
TEST(ConsoleInstallE2eTests, LegacyShortcutsAreRemovedWhereNewOnesAreWritten) {
    for (bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "with desktop" : "without desktop");
        InstallSandbox box;
        const std::string folder = join_path(box.root(), "Games\\Velmora");
        // Both places get the old names in both passes, so the only difference between the passes
        // is the flag.
        for (const std::string& place : {box.start_menu_folder(), box.desktop_folder()}) {
            write_shortcut(join_path(place, "Tamrik Launcher.lnk"), "C:\\Old\\TamrikLauncher.exe");
            write_shortcut(join_path(place, "Удалить Tamrik Launcher.lnk"), "C:\\Old\\uninstall.exe");
        }
        std::vector<std::string> args = {"--silent", "--dest", folder};
        if (desktop) args.push_back("--desktop");

        const auto r = box.run(args);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.err, "");
        // The exact list inside this check is what proves the old names were removed.
        expect_start_menu(box.start_menu_folder(), folder);
        if (desktop) {
            expect_desktop(box, folder);
        } else {
            // Without --desktop the run leaves the desktop alone, old shortcuts included.
            EXPECT_EQ(folder_names(box.desktop_folder()),
                      (std::vector<std::string>{"Tamrik Launcher.lnk", "Удалить Tamrik Launcher.lnk"}));
        }
    }
}

// An all-users installation writes where every account looks, and removes the
// earlier versions' names there; the environment that points elsewhere (its
// Program Files, APPDATA and USERPROFILE are the sandbox's) steers nothing,
// and what lies there stays as it was.
TEST(ConsoleInstallE2eTests, AllUsersShortcutsGoWhereTheShellSaysWhateverTheEnvironmentSays) {
    InstallSandbox box;
    // The administrator's own folders as the shell names them, away from the
    // sandbox's environment.
    const test::TempFolder own;
    // Declared after `own` on purpose: locals are destroyed in reverse order, so the redirection
    // ends before the folder it points to goes away.
    const test::RedirectedShellFolders shell({{"Desktop", own / "Desktop"}, {"Programs", own / "Programs"}});
    make_folders(own / "Desktop");
    // Old names are planted in the places an all-users run writes to, which therefore have to be
    // cleaned.
    for (const std::string& place : {test::common_start_menu_folder(), test::public_desktop_folder()}) {
        write_shortcut(join_path(place, "Tamrik Launcher.lnk"), "C:\\Old\\TamrikLauncher.exe");
        write_shortcut(join_path(place, "Удалить Tamrik Launcher.lnk"), "C:\\Old\\uninstall.exe");
    }
    // A bait in the environment's Start menu. It has the same name as one that is removed
    // elsewhere, so a run that followed APPDATA would delete it.
    write_shortcut(join_path(box.start_menu_folder(), "Tamrik Launcher.lnk"), "C:\\Old\\TamrikLauncher.exe");
    // Taken after the bait is written, so the comparison below includes it and only changes made
    // by the run count.
    const auto names_in_environment_folders = folder_names(box.root());

    const auto r = box.run({"--system", "--desktop"});

    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.err, "");
    const std::string folder = test::all_users_default_folder();
    EXPECT_EQ(r.out, success_output(folder, true));
    expect_files(folder);
    expect_entry(HKEY_LOCAL_MACHINE, folder);
    expect_start_menu(test::common_start_menu_folder(), folder);
    expect_public_desktop(folder);
    // The two old names are checked one by one, since the public desktop may hold shortcuts of
    // other programs and its full list cannot be fixed.
    EXPECT_FALSE(path_exists(join_path(test::public_desktop_folder(), "Tamrik Launcher.lnk")));
    EXPECT_FALSE(path_exists(join_path(test::public_desktop_folder(), "Удалить Tamrik Launcher.lnk")));
    // Compares only the names directly below the sandbox root; the checks after it look into the
    // folders themselves.
    EXPECT_EQ(folder_names(box.root()), names_in_environment_folders);
    EXPECT_EQ(folder_names(box.start_menu_folder()), std::vector<std::string>{"Tamrik Launcher.lnk"});
    EXPECT_FALSE(path_exists(box.program_files()));
}

// A folder with anything in it is refused unless --overwrite is given. The refusal has to come
// before any file, registry entry or shortcut is written, so each of these is checked afterwards.
TEST(ConsoleInstallE2eTests, NonEmptyTargetWithoutOverwriteChangesNothing) {
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        InstallSandbox box;
        const std::string folder = join_path(box.root(), "Games\\Velmora");
        // Anything at all counts, a hidden file too.
        const std::string file = join_path(folder, quiet ? ".hidden" : "notes.txt");
        write_text(file, "mine");
        // The hidden file is the only content in the quiet pass, so a check that skipped hidden
        // files would take the folder for empty and install.
        if (quiet) SetFileAttributesW(to_wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN);
        const auto before = folder_names(folder);

        std::vector<std::string> args = {"--dest", folder, "--desktop"};
        if (quiet) args.push_back("--silent");
        const auto r = box.run(args);
        EXPECT_EQ(r.exit_code, 2u);
        // The run stops after announcing the payload check: no extraction line follows, and a
        // quiet run shows nothing but the error.
        EXPECT_EQ(r.out, quiet ? "" : HEADER + VERIFYING);
        EXPECT_EQ(r.err, failure_output("target exists and is not empty: " + folder +
                                        " (use --overwrite)"));
        EXPECT_EQ(folder_names(folder), before);
        EXPECT_EQ(read_text_if_exists(file), "mine");
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
        EXPECT_FALSE(path_exists(box.start_menu_folder()));
        EXPECT_EQ(folder_names(box.desktop_folder()), std::vector<std::string>{});
    }
}

// Seeds an older installation by hand, user data, programs, stale entry and stale shortcuts, and
// checks which parts are replaced and which survive. There is no install record among the seeds,
// so the run cannot know which other files belonged to the old version.
TEST(ConsoleInstallE2eTests, OverwriteKeepsUserDataAndRewritesTheProgramsAndTheEntry) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Games\\Velmora");
    // An earlier installation with user data under every preserved name.
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"GAME\\save.dat", "save"},        {"Screenshots\\shot.png", "shot"},
        {"Downloads\\part.bin", "part"},   {"LOGS\\launcher.log", "log"},
        {"Backup\\old\\b.dat", "backup"},  {"Version.TXT", "1.0.4"},
    };
    // The names differ in case from the ones the installer creates, such as GAME and game. Windows
    // treats them as the same folder, so the old spelling has to remain and no second folder may
    // appear.
    for (const auto& [name, content] : kept) write_text(join_path(folder, name), content);
    // The contents differ from the payload, so the comparison with the payload below fails if
    // either program was not replaced.
    write_text(join_path(folder, "VelmoraLauncher.exe"), "old launcher");
    write_text(join_path(folder, "uninstall.exe"), "old uninstaller");
    write_text(join_path(folder, "old.dll"), "dll");
    write_text(join_path(folder, "cache\\blob.bin"), "blob");
    // Like the backup of version.txt below, a name close to a preserved one but not equal to it.
    // It stays too, since nothing records it as the installer's own.
    write_text(join_path(folder, "games\\near miss"), "x");
    write_text(join_path(folder, "version.txt.bak"), "x");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, to_wide(UNINSTALL_KEY).c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // A stale value under a name the installer writes itself; the new folder has to replace it.
    const RegData old_location = sz(L"D:\\Old");
    // A value the installer does not write. It has to survive, which shows that the key is updated
    // in place and not deleted and made anew.
    const RegData comments = sz(L"left by another version");
    RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, old_location.bytes.data(),
                   DWORD(old_location.bytes.size()));
    RegSetValueExW(key, L"Comments", 0, REG_SZ, comments.bytes.data(), DWORD(comments.bytes.size()));
    RegCloseKey(key);
    // The shortcuts already have the final names but point to D:\Old, so finding the files is not
    // enough: the checks below read their targets.
    write_shortcut(join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk"), "D:\\Old\\VelmoraLauncher.exe");
    write_shortcut(join_path(box.start_menu_folder(), "Удалить Вельмора.lnk"), "D:\\Old\\uninstall.exe");
    write_shortcut(join_path(box.desktop_folder(), "Вельмора.lnk"), "D:\\Old\\VelmoraLauncher.exe");

    const auto r = box.run({"--overwrite", "--desktop", "--dest", folder});
    EXPECT_EQ(r.exit_code, 0u);
    // No re-install line is expected, unlike in the test with the trailing space: the seeded
    // installation has no record, and its entry names no version.
    EXPECT_EQ(r.out, success_output(folder, true));
    EXPECT_EQ(r.err, "");

    // An installation of an earlier version, without a record: only the
    // payload's own files are replaced, nothing else is taken away.
    EXPECT_EQ(folder_names(folder),
              sorted({"Backup", "Downloads", "GAME", "LOGS", "Screenshots", "Version.TXT",
                      "VelmoraLauncher.exe", "cache", "games", "old.dll", "uninstall.exe",
                      "velmora-install.record", "version.txt.bak"}));
    // Reads every seeded file back under its original name, so both the content and the path have
    // to be intact.
    for (const auto& [name, content] : kept) EXPECT_EQ(read_text_if_exists(join_path(folder, name)), content);
    expect_payload_file(folder, "VelmoraLauncher.exe");
    expect_payload_file(folder, "uninstall.exe");

    // Starts from the entry of a fresh installation and adds the one foreign value, so every other
    // value has to be the new one.
    auto expected = expected_uninstall_entry(folder);
    expected[L"Comments"] = comments;
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), expected);
    expect_start_menu(box.start_menu_folder(), folder);
    expect_desktop(box, folder);
}

// A failure after the files are in place takes everything back: the new
// folder goes, the entry and the shortcuts are as they were.
TEST(ConsoleInstallE2eTests, RegistryFailureLeavesNothingBehind) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Games\\Velmora");
    // An uninstall key that refuses writing.
    ASSERT_TRUE(deny_value_writes(HKEY_CURRENT_USER, UNINSTALL_KEY));

    // Needs no --overwrite, since the folder does not exist yet; that is also why the rollback has
    // to remove the folder itself and not only its files.
    const auto r = box.run({"--desktop", "--dest", folder});
    EXPECT_EQ(r.exit_code, 2u);
    // Extraction is reported as finished before the registry step fails, so the files really were
    // in place and had to be taken back.
    EXPECT_EQ(r.out, HEADER + VERIFYING + EXTRACTED + REGISTERING);
    EXPECT_EQ(r.err, failure_output("registry: registry io: " + os_error(ERROR_ACCESS_DENIED)));
    EXPECT_FALSE(path_exists(folder));
    EXPECT_EQ(folder_names(join_path(box.root(), "Games")), std::vector<std::string>{});
    // An empty map, not nullopt: the key was there before the run because the refusal was set on
    // it, so it has to remain, without any values.
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), (std::map<std::wstring, RegData>{}));
    EXPECT_FALSE(path_exists(box.start_menu_folder()));
    EXPECT_EQ(folder_names(box.desktop_folder()), std::vector<std::string>{});
}

// A reason for the shortcut step to fail, set up in the sandbox's folders or in the environment of
// the run, together with the exact error text.
struct ShortcutFailure {
    const char* name;
    // Gets the options as well because some cases take a variable out of the environment; nullopt
    // there means unset.
    std::function<void(const InstallSandbox&, test::ProcessOptions&)> arrange;
    std::string error;
    // Shell folders that name nothing for the run: the environment's are
    // the fallback then.
    std::map<std::string, std::string> shell_names_none = {};
};

// Shortcuts come last, after the files and the registry entry, so a failure here asks the most of
// the rollback. All cases share the same expected progress output and differ only in the error.
TEST(ConsoleInstallE2eTests, ShortcutFailureTakesBackEverything) {
    const ShortcutFailure cases[] = {
        {"file in place of the Start-menu folder",
         [](const InstallSandbox& box, test::ProcessOptions&) {
             write_text(box.start_menu_folder(), "in the way");
         },
         "shortcut: io: " + os_error(ERROR_ALREADY_EXISTS)},
        {"APPDATA unset, the shell names no Start menu",
         [](const InstallSandbox&, test::ProcessOptions& o) { o.env["APPDATA"] = std::nullopt; },
         "shortcut: env var APPDATA not set", {{"Programs", ""}}},
        {"file in place of the desktop",
         [](const InstallSandbox& box, test::ProcessOptions&) {
             // The folder has to go first, since a file cannot be created under the name of an
             // existing folder.
             test::remove_tree(box.desktop_folder());
             write_text(box.desktop_folder(), "in the way");
         },
         "shortcut: io: " + os_error(ERROR_ALREADY_EXISTS)},
        {"USERPROFILE unset, the shell names no desktop",
         [](const InstallSandbox&, test::ProcessOptions& o) { o.env["USERPROFILE"] = std::nullopt; },
         "shortcut: env var USERPROFILE not set", {{"Desktop", ""}}},
    };
    for (const ShortcutFailure& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSandbox box;
        // Lives until the end of the pass, so the shell's answers are changed for the whole run
        // and restored before the next case.
        const test::RedirectedShellFolders shell(c.shell_names_none);
        const std::string folder = join_path(box.root(), "Games\\Velmora");
        // A copy that arrange may change; it has to be passed to the run directly for the changes
        // to take effect.
        test::ProcessOptions options = box.options();
        c.arrange(box, options);

        const auto r = test::run_process(test::installer_exe(), {"--desktop", "--dest", folder}, options);
        EXPECT_EQ(r.exit_code, 2u);
        // Ends with the shortcut line and without DONE: a step announces itself before it does its
        // work.
        EXPECT_EQ(r.out, HEADER + VERIFYING + EXTRACTED + REGISTERING + SHORTCUTS);
        EXPECT_EQ(r.err, failure_output(c.error));
        EXPECT_FALSE(path_exists(folder));
        // No entry existed before the run, so the rollback has to remove the key itself and not
        // only its values.
        EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
        // Checked by path and not by listing the folder, because in some cases a plain file stands
        // where the folder would be.
        EXPECT_FALSE(path_exists(join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk")));
        EXPECT_FALSE(path_exists(join_path(box.start_menu_folder(), "Удалить Вельмора.lnk")));
        EXPECT_FALSE(path_exists(join_path(box.desktop_folder(), "Вельмора.lnk")));
    }
}

// An installer built with a damaged payload and the way it has to fail.
struct PayloadFailure {
    // Part of the program's name: "badpayload" runs tamrik-installer-badpayload.exe.
    const char* variant;
    std::string error_start;  // the whole error text unless `exact` is false
    // False when the message ends in text the test does not spell out, such as the computed
    // checksum or the details of a zip error.
    bool exact;
    bool folder_left;         // the prepared folder stays (empty)
};

// Payload errors have to stop the run before the registry and the shortcuts are touched. Each
// variant runs quiet and not quiet, since the error must appear either way while the progress
// lines must not.
TEST(ConsoleInstallE2eTests, BrokenPayloadsFailBeforeRegistering) {
    const PayloadFailure cases[] = {
        {"badpayload",
         "payload: SHA-256 mismatch: expected "
         "0000000000000000000000000000000000000000000000000000000000000000, got ",
         false, false},
        {"emptypayload", "payload: payload is empty (0 bytes) - собери релиз: build-release.ps1", true,
         false},
        {"notzippayload", "zip: ", false, true},
        {"badcrcpayload", "io: Invalid checksum", true, false},
    };
    for (const PayloadFailure& c : cases) {
        for (bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(c.variant) + (quiet ? " quiet" : ""));
            InstallSandbox box;
            // A new path each time, so whatever stands there afterwards was made by the run.
            const std::string folder = join_path(box.root(), "Games\\Velmora");
            std::vector<std::string> args = {"--desktop", "--dest", folder};
            if (quiet) args.push_back("--silent");
            const auto r = test::run_process(
                test::bin_dir() + "tamrik-installer-" + c.variant + ".exe", args, box.options());
            EXPECT_EQ(r.exit_code, 2u);
            // Extraction is never reported as finished, even for the variant whose error appears
            // only while a file is being unpacked.
            EXPECT_EQ(r.out, quiet ? "" : HEADER + VERIFYING);
            const std::string start = failure_output(c.error_start);
            if (c.exact) {
                EXPECT_EQ(r.err, start);
            } else {
                // failure_output adds a line break, but here more text follows the known
                // beginning, so the break is cut off and checked separately at the end.
                const std::string prefix = start.substr(0, start.size() - 1);  // without "\n"
                EXPECT_EQ(r.err.substr(0, prefix.size()), prefix);
                EXPECT_TRUE(r.err.ends_with("\n"));
            }
            // The known text stops just before the computed checksum. SHA-256 is 32 bytes, written
            // as 64 hexadecimal digits, so the whole message is exactly 64 characters longer.
            if (std::string(c.variant) == "badpayload")
                EXPECT_EQ(r.err.size(), failure_output(c.error_start).size() + 64);
            // One variant leaves the prepared folder behind, and then it has to be empty; in the
            // others the folder must not exist.
            if (c.folder_left) EXPECT_EQ(folder_names(folder), std::vector<std::string>{});
            else EXPECT_FALSE(path_exists(folder));
            EXPECT_EQ(read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), std::nullopt);
            EXPECT_FALSE(path_exists(box.start_menu_folder()));
        }
    }
}

}  // namespace
}  // namespace tamrik
