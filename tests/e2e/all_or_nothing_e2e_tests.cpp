// A re-install over an earlier installation that fails at any step leaves the
// earlier installation as it was: its files byte for byte, its record, its
// uninstall entry and its shortcuts; and its own uninstaller still removes it.
#include <windows.h>


#include <gtest/gtest.h>

#include <functional>

#include "command_line_splitter.h"
#include "common/text.h"
#include "install_sandbox.h"
#include "unix_side.h"

namespace tamrik::install_test {
namespace {

// The tests append the expected error text to this prefix and compare with starts_with, so the
// headline and the failing step are checked together while the system's own wording after them
// stays open.
const std::string FAILED = "\n✗ установка не удалась: ";

// A snapshot of what a failed run must leave alone, compared field by field. An absent uninstall
// key or shortcut is held as nullopt, so one that vanished or newly appeared shows up as a
// difference just as a changed one does.
struct Earlier {
    test::Tree files;
    std::optional<std::map<std::wstring, RegData>> entry;
    std::map<std::string, std::optional<std::string>> shortcuts;
};

// The shortcuts that a per-user run with --desktop writes: two in the sandbox's Start menu and one
// on its desktop.
std::vector<std::string> shortcut_files(const InstallSandbox& box) {
    return {join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk"),
            join_path(box.start_menu_folder(), "Удалить Вельмора.lnk"),
            join_path(box.desktop_folder(), "Вельмора.lnk")};
}

// Reads the files themselves, so anything that blocks reading has to be released before the call.
// Shortcuts are keyed by full path, so two snapshots compare only within the same sandbox.
Earlier look(const InstallSandbox& box, const std::string& folder) {
    Earlier seen{test::read_tree(folder), read_key(HKEY_CURRENT_USER, UNINSTALL_KEY), {}};
    for (const std::string& lnk : shortcut_files(box)) seen.shortcuts[lnk] = read_text_if_exists(lnk);
    return seen;
}

// One way to make a single step of the re-install fail. clear_up also runs when arrange returned
// false, so it has to cope with a failure that was never set up.
struct FailureCase {
    const char* name;
    std::function<bool(const InstallSandbox&, const std::string& folder)> arrange;  // false: cannot here
    std::function<void(const InstallSandbox&, const std::string& folder)> clear_up;
    // The text that follows FAILED, up to where it would depend on the system or on a path.
    std::string error_start;
};

// Each case installs, plants older content, takes a snapshot, makes one step fail and compares a
// second snapshot. It then runs the surviving uninstaller, because equal files alone would not
// show that the installation still works.
TEST(AllOrNothingE2eTests, AFailedReinstallLeavesTheEarlierInstallationWorking) {
    const FailureCase cases[] = {
        {"registry write refused",
         [](const InstallSandbox&, const std::string&) {
             // Nothing undoes this refusal: clear_up is empty, so it is still in force when the
             // uninstaller runs below.
             return deny_value_writes(HKEY_CURRENT_USER, UNINSTALL_KEY);
         },
         [](const InstallSandbox&, const std::string&) {}, "registry: registry io: "},
        {"launcher unwritable",
         [](const InstallSandbox&, const std::string& folder) {
             // Makes the replacement of the program files fail. The flag has to come off again
             // afterwards, or the uninstaller could not remove the launcher either.
             return test::set_immutable(join_path(folder, "VelmoraLauncher.exe"), true);
         },
         [](const InstallSandbox&, const std::string& folder) {
             test::set_immutable(join_path(folder, "VelmoraLauncher.exe"), false);
         },
         "cannot replace "},
        {"desktop shortcut unwritable",
         [](const InstallSandbox& box, const std::string&) {
             // Shortcuts are written after the files and the registry entry, so this failure comes
             // late and both earlier steps have to be rolled back.
             return test::set_immutable(join_path(box.desktop_folder(), "Вельмора.lnk"), true);
         },
         [](const InstallSandbox& box, const std::string&) {
             test::set_immutable(join_path(box.desktop_folder(), "Вельмора.lnk"), false);
         },
         "shortcut: "},
        {"Start-menu shortcut unwritable",
         [](const InstallSandbox& box, const std::string&) {
             return test::set_immutable(join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk"), true);
         },
         [](const InstallSandbox& box, const std::string&) {
             test::set_immutable(join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk"), false);
         },
         "shortcut: "},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSandbox box;
        const std::string folder = join_path(box.root(), "Velmora");
        // --desktop matters here: it creates the desktop shortcut that one case locks and that the
        // snapshots compare.
        ASSERT_EQ(box.run({"--silent", "--desktop", "--dest", folder}).exit_code, 0u);
        // An earlier version's program and the player's data.
        write_text(join_path(folder, "VelmoraLauncher.exe"), "the earlier launcher");
        write_text(join_path(folder, "game\\save.dat"), "сохранение");
        // Taken after the planted content and before arrange, so the planted launcher text, not
        // the payload's launcher, is what the rollback has to bring back.
        const Earlier before = look(box, folder);
        // GTEST_SKIP returns from the test function, so clear_up has to come first or a
        // half-arranged failure would stay behind.
        if (!c.arrange(box, folder)) {
            c.clear_up(box, folder);
            GTEST_SKIP() << "the failure cannot be arranged here";
        }

        const auto r = box.run({"--silent", "--overwrite", "--desktop", "--dest", folder});
        // Comes before the checks because a failing ASSERT would leave the function, and because
        // the uninstaller needs the files writable again.
        c.clear_up(box, folder);

        EXPECT_EQ(r.exit_code, 2u);
        EXPECT_TRUE(r.err.starts_with(FAILED + c.error_start)) << r.err;
        const Earlier after = look(box, folder);
        // The whole tree is compared, so a leftover temporary name fails here as well as a changed
        // file.
        EXPECT_EQ(after.files, before.files);
        EXPECT_EQ(after.entry, before.entry);
        EXPECT_EQ(after.shortcuts, before.shortcuts);

        // Its own uninstaller still removes it, from any folder.
        const auto entry = read_key(HKEY_CURRENT_USER, UNINSTALL_KEY);
        ASSERT_TRUE(entry && entry->contains(L"QuietUninstallString"));
        const auto& bytes = entry->at(L"QuietUninstallString").bytes;
        // The value is raw UTF-16 with its terminator: 20 bytes are 10 units, and 10 - 1 leaves 9
        // characters. Without the -1 the terminator would end up in the last argument.
        auto args = test::split_command_line(
            to_utf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2 - 1)));
        // The first part of the command is the program and the rest are its arguments, so it is
        // copied out before being erased.
        const std::string exe = args.front();
        args.erase(args.begin());
        auto options = box.options();
        options.working_directory = box.root();
        const auto removed = test::run_process(exe, args, options);
        EXPECT_EQ(removed.exit_code, 0u) << removed.err;
        EXPECT_FALSE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
        // Removing the installation must leave the player's data.
        EXPECT_EQ(read_text_if_exists(join_path(folder, "game\\save.dat")), "сохранение");
    }
}

// An existing shortcut that another program holds open so that it cannot be
// read: a failure later in the run could not put it back as it was, so the
// run stops before it changes anything. Held without any sharing, or with
// only deleting allowed (which a rollback that thought it absent would use).
TEST(AllOrNothingE2eTests, AShortcutThatCannotBeReadStopsTheRunBeforeAnythingChanges) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the path can
        // only be built once the sandbox of the case exists.
        std::string (*shortcut)(const InstallSandbox&);
        DWORD sharing;
    };
    const Case cases[] = {
        {"Start-menu shortcut, no sharing",
         [](const InstallSandbox& box) { return join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk"); }, 0},
        {"Start-menu shortcut, deleting shared",
         [](const InstallSandbox& box) { return join_path(box.start_menu_folder(), "Вельмора Лаунчер.lnk"); },
         FILE_SHARE_DELETE},
        {"desktop shortcut, deleting shared",
         [](const InstallSandbox& box) { return join_path(box.desktop_folder(), "Вельмора.lnk"); }, FILE_SHARE_DELETE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSandbox box;
        const std::string folder = join_path(box.root(), "Velmora");
        ASSERT_EQ(box.run({"--silent", "--desktop", "--dest", folder}).exit_code, 0u);
        write_text(join_path(folder, "VelmoraLauncher.exe"), "the earlier launcher");
        // Has to precede the open handle below, since the snapshot reads the same shortcut.
        const Earlier before = look(box, folder);
        const std::string lnk = c.shortcut(box);
        const std::string log = join_path(box.root(), "setup.log");

        // Neither sharing mode includes FILE_SHARE_READ, so the installer's attempt to read the
        // shortcut fails with error 32. The handle has to stay open for the whole run.
        HANDLE held = CreateFileW(to_wide(lnk).c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const auto r = box.run({"--silent", "--overwrite", "--desktop", "--dest", folder, "--log", log});
        // Released before the second snapshot, which would otherwise fail to read the shortcut.
        CloseHandle(held);

        EXPECT_EQ(r.exit_code, 2u);
        EXPECT_TRUE(r.err.starts_with(FAILED + "shortcut: cannot read the existing shortcut " + lnk + ": ")) << r.err;
        EXPECT_TRUE(r.err.ends_with(" (os error 32)\n")) << r.err;  // ERROR_SHARING_VIOLATION
        const auto logged = read_text_if_exists(log);
        ASSERT_TRUE(logged.has_value());
        // The files and the entry could also match after a rollback; the missing log step shows
        // that the run stopped before extracting.
        EXPECT_EQ(logged->find("step: extracting"), std::string::npos) << *logged;
        const Earlier after = look(box, folder);
        EXPECT_EQ(after.files, before.files);
        EXPECT_EQ(after.entry, before.entry);
        EXPECT_EQ(after.shortcuts, before.shortcuts);
    }
}

// A run killed after some files were written leaves only temporary names;
// the next run clears them and installs completely.
TEST(AllOrNothingE2eTests, LeftoversOfAnInterruptedRunAreClearedByTheNext) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    ASSERT_EQ(box.run({"--silent", "--no-shortcuts", "--dest", folder}).exit_code, 0u);
    // The launcher of the complete first run serves as the reference for the repaired one.
    const auto launcher = read_text_if_exists(join_path(folder, "VelmoraLauncher.exe"));
    // As a kill leaves them: a half-written new launcher, and the uninstaller
    // moved aside with its final name already gone.
    write_text(join_path(folder, "VelmoraLauncher.exe.tamrik-new"), "half a launch");
    // After the rename no uninstall.exe exists, only its .tamrik-old name, so the next run has to
    // supply the final name again.
    ASSERT_TRUE(MoveFileW(to_wide(join_path(folder, "uninstall.exe")).c_str(),
                          to_wide(join_path(folder, "uninstall.exe.tamrik-old")).c_str()));

    const auto r = box.run({"--silent", "--overwrite", "--no-shortcuts", "--dest", folder});
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    // An exact list: a remaining .tamrik-new or .tamrik-old name would fail it.
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"VelmoraLauncher.exe", "game", "screenshots",
                                                              "uninstall.exe", "velmora-install.record"}));
    EXPECT_EQ(read_text_if_exists(join_path(folder, "VelmoraLauncher.exe")), launcher);
}

}  // namespace
}  // namespace tamrik::install_test
