// The log file of "--log" as an administrator reads it after a deployment:
// the real installer's runs (a console installation, a failed one, one handed
// to an elevated copy), checked line by line by content, each line's time
// stamp by its form only; and the paths the log refuses.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>

#include "cli/app.h"
#include "cli/command_line.h"
#include "command_line_splitter.h"
#include "common/argument_quoting.h"
#include "common/text.h"
#include "install_sandbox.h"
#include "system/win_error.h"
#include "unix_side.h"
#include "wizard_run.h"

namespace tamrik {
namespace {

using namespace install_test;

// One parsed line of the log. The process number tells two processes writing one file apart, and
// the target separates the run's own record ("install") from other sources such as "window". The
// time stamp has no field: read_log checks its form and drops it.
struct LogLine {
    unsigned long process = 0;
    std::string target;
    std::string level;
    std::string message;
};

// Every line of the file: "2026-12-17 15:40:01.123 +00:00 [1234] [install] [info] text", CR LF.
std::vector<LogLine> read_log(const std::string& path) {
    // Compiled once and kept for later calls. regex_match needs the whole line to fit, and "."
    // does not match a line break character, so a stray CR or LF inside a line makes it fail. The
    // four groups are process, target, level and message; the message may be empty.
    static const std::regex form(
        R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} [+-]\d{2}:\d{2} \[(\d+)\] \[([a-z-]+)\] \[([a-z]+)\] (.*)$)");
    std::vector<LogLine> lines;
    const auto content = read_text_if_exists(path);
    // A missing file is a recorded failure and an empty result, not a stop. Callers that go on to
    // use front() or back() of the lines must therefore check for empty first.
    if (!content) {
        ADD_FAILURE() << "no log file " << path;
        return lines;
    }
    // An empty file passes here. Otherwise the final CR LF is required, since a line without it
    // may have been cut off while being written.
    EXPECT_TRUE(content->empty() || content->ends_with("\r\n")) << "the last line is cut";
    std::size_t start = 0;
    while (start < content->size()) {
        // For "ab\r\ncd\r\n" (8 characters) the first line ends at 2 and the next starts at 4,
        // then ends at 6 and the start becomes 8, which ends the loop. If the last CR LF is
        // missing, the rest of the file is taken as a line and start passes the size, which ends
        // it too.
        std::size_t end = content->find("\r\n", start);
        if (end == std::string::npos) end = content->size();
        const std::string line = content->substr(start, end - start);
        start = end + 2;
        std::smatch match;
        if (!std::regex_match(line, match, form)) {
            ADD_FAILURE() << "a line not of the log's form: " << line;
            // A malformed line fails the test but is left out of the result, so the fields of the
            // remaining lines can still be compared.
            continue;
        }
        // The groups point into the local line, so they are copied into strings here, before that
        // line goes out of scope. The first group holds digits alone, which is what stoul needs.
        lines.push_back({std::stoul(match[1]), match[2], match[3], match[4]});
    }
    return lines;
}

// "level message" of the run's own lines, in order, from one process or all.
std::vector<std::string> run_record(const std::vector<LogLine>& lines, unsigned long process = 0) {
    std::vector<std::string> record;
    // Process 0 means no filter. Lines of other targets are dropped, so a check on this record
    // says nothing about them.
    for (const LogLine& line : lines)
        if (line.target == "install" && (process == 0 || line.process == process))
            record.push_back(line.level + " " + line.message);
    return record;
}

// The expected lines appear in this order (others may come between them).
void expect_in_order(const std::vector<std::string>& record, const std::vector<std::string>& expected) {
    // The first position still open for a match; it moves forward only. With the record {a, b, c},
    // expecting {a, c} matches at 0 and 2, while expecting {c, a} fails at "a" because the search
    // for it begins at 3.
    std::size_t at = 0;
    for (const std::string& line : expected) {
        std::size_t found = at;
        while (found < record.size() && record[found] != line) ++found;
        // The search stops at the first line not found, since the lines after it would have no
        // position to start from. The whole record is printed to show whether the line is absent,
        // worded differently or out of order.
        if (found == record.size()) {
            ADD_FAILURE() << "not in the log (in this order): " << line << "\nthe log:\n"
                          << ::testing::PrintToString(record);
            return;
        }
        // Stepping past the match keeps one log line from satisfying two expected ones: a line
        // expected twice must be logged twice.
        at = found + 1;
    }
}

// Looks for a piece of text anywhere in "level message", so a part such as "debug " finds the
// level, and "written" finds files, registry values and shortcuts alike.
bool mentions(const std::vector<std::string>& record, const std::string& part) {
    for (const std::string& line : record)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The complete standard error of a refused command line: the message, an empty line, then the help
// text. Tests compare it exactly, so extra output fails them.
std::string error_output(const std::string& message) {
    return "error: " + message + "\n\n" + std::string(HELP_TEXT) + "\n";
}

// The system's text for a code is looked up at run time instead of being spelled out, so the
// expectation does not depend on the system's language. ERROR_ALREADY_EXISTS, for example, ends in
// "(os error 183)".
std::string os_error(std::uint32_t code) {
    return system_message(code) + " (os error " + std::to_string(code) + ")";
}

// Ends in a backslash so that a value's name can be appended directly, as in ENTRY_KEY +
// "DisplayName".
const std::string ENTRY_KEY = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora\\";

TEST(LogFileE2eTests, ConsoleInstallationWritesEveryStepFileValueAndShortcutAndTheNextRunAppends) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Игры\\Velmora");
    // Its folders do not exist yet: the log creates them.
    const std::string log = join_path(box.root(), "Журналы\\setup 1.log");
    // Kept in a variable because the first logged line must repeat exactly these arguments,
    // quoted, and the second run starts from the same list.
    const std::vector<std::string> args = {"--silent", "--desktop", "--dest", folder, "--log", log};

    const auto first = box.run(args);
    EXPECT_EQ(first.exit_code, 0u);
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(first.err, "");
    const auto lines = read_log(log);
    // Stops the test here if nothing was read, because lines.front() is used below.
    ASSERT_FALSE(lines.empty());
    for (const LogLine& line : lines) {
        EXPECT_EQ(line.process, lines.front().process) << line.message;
        EXPECT_EQ(line.target, "install") << line.message;
    }
    const std::string menu = box.start_menu_folder();
    const std::string launcher = join_path(folder, "VelmoraLauncher.exe");
    const std::string uninstaller = join_path(folder, "uninstall.exe");
    const auto record = run_record(lines);
    // The order matters as much as the text: the payload is verified before the folder is looked
    // at, a parent folder is created before its child, and the files come before the registry
    // entry and the shortcuts. The quiet uninstall value shows two quotes in a row because the log
    // puts its own quotes around a value that already begins with one.
    expect_in_order(record, {
        "info tamrik-installer 1.0.5, arguments: " + join_quoted(args),
        "info mode: console, quiet",
        "info step: verifying the payload",
        "info payload verified",
        "info folder: " + folder + ", for the current user",
        "info folder before: missing",
        "info folder created: " + join_path(box.root(), "Игры"),
        "info folder created: " + folder,
        "info checked: no file to be replaced is in use",
        "info step: extracting 2 entries",
        "info file written: " + launcher,
        "info file written: " + uninstaller,
        "info folder created: " + join_path(folder, "game"),
        "info folder created: " + join_path(folder, "screenshots"),
        "info files extracted",
        "info installation record written: " + join_path(folder, "velmora-install.record"),
        "info step: registering the uninstall entry under HKEY_CURRENT_USER",
        "info registry value written: " + ENTRY_KEY + "DisplayName = \"Вельмора Лаунчер\" (REG_SZ)",
        "info registry value written: " + ENTRY_KEY + "DisplayVersion = \"1.0.5\" (REG_SZ)",
        "info registry value written: " + ENTRY_KEY + "Publisher = \"Orlend Studio\" (REG_SZ)",
        "info registry value written: " + ENTRY_KEY + "InstallLocation = \"" + folder + "\" (REG_SZ)",
        "info registry value written: " + ENTRY_KEY + "QuietUninstallString = \"\"" + uninstaller +
            "\" --uninstall --silent\" (REG_SZ)",
        "info registry value written: " + ENTRY_KEY + "NoModify = 1 (REG_DWORD)",
        "info step: creating the shortcuts",
        "info shortcut written: " + join_path(menu, "Вельмора Лаунчер.lnk") + " -> " + launcher,
        "info shortcut written: " + join_path(menu, "Удалить Вельмора.lnk") + " -> " + uninstaller,
        "info shortcut written: " + join_path(box.desktop_folder(), "Вельмора.lnk") + " -> " + launcher,
        "info step: done",
        "info installed into " + folder,
        "info exit code: 0",
    });
    // The check above accepts further lines after the exit code; this one requires it to be the
    // very last.
    EXPECT_EQ(record.back(), "info exit code: 0");
    // Only info and above without TAMRIK_LOG.
    EXPECT_FALSE(mentions(record, "debug ")) << ::testing::PrintToString(record);

    // Run again over it: the file keeps the first run and gets the second.
    const auto before = read_text_if_exists(log);
    // The same arguments plus "--overwrite", because the folder now holds the first run's
    // installation.
    std::vector<std::string> again = args;
    again.push_back("--overwrite");
    ASSERT_EQ(box.run(again).exit_code, 0u);
    const auto after = read_text_if_exists(log);
    ASSERT_TRUE(before && after);
    // A byte-for-byte prefix: the second run may add to the file but not truncate or rewrite what
    // stands there.
    EXPECT_TRUE(after->starts_with(*before));
    const auto second = read_log(log);
    // Guarantees that the second run added lines, so that back() below belongs to it and not to
    // the first run.
    ASSERT_GT(second.size(), lines.size());
    EXPECT_NE(second.back().process, lines.front().process);
    // Cuts off the first run by its line count: if that run wrote 40 lines, the second begins at
    // index 40. Without the cut, lines of the first run could satisfy the expectations below.
    const auto second_record =
        run_record(std::vector<LogLine>(second.begin() + static_cast<std::ptrdiff_t>(lines.size()), second.end()));
    // The earlier launcher is moved aside under ".tamrik-old", and that name is removed after the
    // new file is in place.
    expect_in_order(second_record, {
        "info folder before: holds an installation with its record",
        "info file written: " + launcher + " (replacing the earlier one)",
        "info file removed: " + launcher + ".tamrik-old",
        "info exit code: 0",
    });
}

// The folder holds a foreign file and "--overwrite" is not given, so the run must end with code 2
// before it changes anything.
TEST(LogFileE2eTests, FailedInstallationLogsTheErrorTextAndExitCodeAndWritesNothing) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Occupied");
    write_text(join_path(folder, "notes.txt"), "mine");
    const std::string log = join_path(box.root(), "setup.log");

    const auto r = box.run({"--silent", "--dest", folder, "--log", log});
    EXPECT_EQ(r.exit_code, 2u);
    // One string serves both checks below, so standard error and the log must carry the same error
    // text.
    const std::string error = "target exists and is not empty: " + folder + " (use --overwrite)";
    EXPECT_EQ(r.err, "\n✗ установка не удалась: " + error + "\n");
    EXPECT_EQ(r.out, "");
    const auto record = run_record(read_log(log));
    expect_in_order(record, {
        "info mode: console, quiet",
        "info folder: " + folder + ", for the current user",
        "info folder before: holds other files",
        "error installation failed: " + error,
        "info exit code: 2",
    });
    // A broad check: no line about a written file, registry value, shortcut or installation record
    // may appear.
    EXPECT_FALSE(mentions(record, "written")) << ::testing::PrintToString(record);
    // The log lies outside this folder, so the listing must show the foreign file alone.
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"notes.txt"});
}

// A deployment that keeps the log beside the programs: the log is made
// first, and the folder holding only it (or a folder made for it) is still
// a fresh one. Anything else beside it is someone else's, as without a log.
TEST(LogFileE2eTests, ALogInsideTheFolderDoesNotMakeItSomeoneElses) {
    InstallSandbox box;
    struct Case {
        const char* name;
        const char* log;                 // below the folder
        // Written before the run starts. When the list is empty, the folder does not exist until
        // the installer makes it for the log.
        std::vector<const char*> others;  // someone else's files, below the folder
        std::uint32_t exit_code;
    };
    // The third case depends on its place in this table. The loop names its folder "Velmora 3",
    // and the log path "Velmora 3\..\VELMORA 3\setup.log" leads back into that same folder,
    // because Windows compares names without regard to case. Moving the entry or adding one before
    // it means changing the number.
    const Case cases[] = {
        {"log in the folder", "setup.log", {}, 0},
        {"log in a folder of its own", "journal\\2026\\setup.log", {}, 0},
        // The third case's folder, named through ".." in other letters.
        {"folder named in other letters", "..\\VELMORA 3\\setup.log", {}, 0},
        {"a file beside the log", "setup.log", {"notes.txt"}, 2},
        {"a file beside the log in its folder", "journal\\setup.log", {"journal\\old.log"}, 2},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is raised before use, so the folders are "Velmora 1" to "Velmora 5" and no
        // case meets the files of an earlier one.
        const std::string folder = join_path(box.root(), "Velmora " + std::to_string(++round));
        for (const char* other : c.others) write_text(join_path(folder, other), "mine");
        const std::string log = join_path(folder, c.log);
        const auto r = box.run({"--silent", "--no-shortcuts", "--dest", folder, "--log", log});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        const auto record = run_record(read_log(log));
        if (c.exit_code == 0) {
            EXPECT_EQ(r.err, "");
            // "empty" and not "missing": making the log has already created the folder by the time
            // it is examined, and the log itself is not counted as content.
            expect_in_order(record, {"info folder before: empty", "info exit code: 0"});
            EXPECT_TRUE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
        } else {
            EXPECT_EQ(r.err, "\n✗ установка не удалась: target exists and is not empty: " + folder +
                                 " (use --overwrite)\n");
            expect_in_order(record, {"info folder before: holds other files", "info exit code: 2"});
            EXPECT_FALSE(path_exists(join_path(folder, "VelmoraLauncher.exe")));
        }
        // Holds for both outcomes; the lists that are not empty belong to the refused cases.
        for (const char* other : c.others) EXPECT_EQ(read_text_if_exists(join_path(folder, other)), "mine");
        // The rounds share one sandbox, so registry entries left by an accepted installation are
        // cleared before the next round.
        clean_registry();
    }
}

// The elevation seam of the entry: this test plays the first, unelevated
// process in-process; the "shell" starts the real installer as the elevated
// copy with the request's parameters, in another folder (the shell chooses
// the copy's folder). Both append to the one file, named relative here.
TEST(LogFileE2eTests, ElevatedCopyAppendsToTheFileTheFirstProcessNamedRelative) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Для всех");
    const std::string elsewhere = join_path(box.root(), "shell folder");
    make_folders(elsewhere);
    // The current folder belongs to the whole process, so it is saved and put back for the tests
    // that run after this one.
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(to_wide(box.root()).c_str()));
    const std::string log = join_path(box.root(), "logs\\setup.log");

    std::string copy_parameters;
    AppHooks hooks;
    hooks.is_elevated = [] { return false; };
    // Called by run_app in place of the system's elevation prompt. It runs the copy to its end and
    // returns its exit code, which the first process then logs as the copy's result.
    hooks.start_elevated = [&](const ElevatedStartRequest& request) {
        copy_parameters = to_utf8(request.parameters);
        // The parameters come without a program name, while a full command line starts with one.
        // The "x" fills that place for the splitter and is erased again.
        auto args = test::split_command_line("x " + copy_parameters);
        args.erase(args.begin());
        test::ProcessOptions options = box.options();
        // Were the log handed on as a relative path, the copy would open "logs\setup.log" below
        // this other folder, and its lines would be absent from the file read below.
        options.working_directory = elsewhere;
        // The request names this program (the first process is this test);
        // the installer stands in for it as the copy.
        const auto copy = test::run_process(test::installer_exe(), args, options);
        EXPECT_EQ(copy.err, "");
        return std::expected<std::uint32_t, ElevationError>(copy.exit_code);
    };
    const int code =
        run_app({"--system", "--silent", "--no-shortcuts", "--dest", folder, "--log", "logs\\setup.log"}, hooks);
    // Restored before the checks, since a failing ASSERT below leaves the test at once.
    SetCurrentDirectoryW(saved);
    EXPECT_EQ(code, 0);
    // The same arguments as given to run_app, except that the log's path is now absolute. The
    // marker "--elevated-copy" is put in front of them and does not appear in the logged
    // arguments.
    const std::vector<std::string> forwarded = {"--system", "--silent", "--no-shortcuts", "--dest", folder,
                                                "--log", log};
    EXPECT_EQ(copy_parameters, "--elevated-copy " + join_quoted(forwarded));

    const auto lines = read_log(log);
    const unsigned long first = GetCurrentProcessId();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().process, first);
    // Zero stands for "not found"; Windows does not give that number to a started program.
    unsigned long copy = 0;
    for (const LogLine& line : lines)
        if (line.process != first) copy = line.process;
    ASSERT_NE(copy, 0u) << "no line of the elevated copy";
    // Filtering by process checks the two sequences separately, so this check does not depend on
    // how their lines are interleaved.
    expect_in_order(run_record(lines, first), {
        "info tamrik-installer 1.0.5, arguments: " + join_quoted(forwarded),
        "info mode: console, quiet",
        "info all users: not elevated, handing over to an elevated copy",
        "info the elevated copy ended with exit code 0",
        "info exit code: 0",
    });
    // The copy does the real work: "--system" takes the entry to HKEY_LOCAL_MACHINE instead of the
    // current user's key.
    expect_in_order(run_record(lines, copy), {
        "info tamrik-installer 1.0.5 (elevated copy), arguments: " + join_quoted(forwarded),
        "info mode: console, quiet",
        "info folder: " + folder + ", for all users",
        "info file written: " + join_path(folder, "VelmoraLauncher.exe"),
        "info step: registering the uninstall entry under HKEY_LOCAL_MACHINE",
        "info registry value written: HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
        "Uninstall\\Velmora\\InstallLocation = \"" + folder + "\" (REG_SZ)",
        "info installed into " + folder,
        "info exit code: 0",
    });
    // The copy wrote between the first process's hand-over and its end.
    const auto record = run_record(lines);
    // Both processes end with this same text, so the next check by process number is needed to
    // show that the last line is the first process's own.
    EXPECT_EQ(record.back(), "info exit code: 0");
    EXPECT_EQ(lines.back().process, first);
}

// The bad flag stands after "--log", so the log's path has been read by the time parsing fails.
// "--Silent" is refused because flags are matched by exact case. The exit code is 1, unlike the 2
// of a failed installation.
TEST(LogFileE2eTests, ArgumentErrorAfterTheLogIsLoggedWithItsExitCode) {
    InstallSandbox box;
    const std::string log = join_path(box.root(), "setup.log");
    const auto r = box.run({"--silent", "--log", log, "--Silent"});
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, error_output("неизвестный флаг: --Silent"));
    expect_in_order(run_record(read_log(log)), {
        "error argument error: неизвестный флаг: --Silent",
        "info exit code: 1",
    });
}

// TAMRIK_LOG filters standard output as before; the file gets debug lines
// only when it asks for them, and standard output shows the run's record
// only when it names it.
TEST(LogFileE2eTests, TamrikLogFiltersStandardOutputAndAddsDebugToTheFile) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    const std::string log = join_path(box.root(), "debug.log");
    auto options = box.options();
    options.env["TAMRIK_LOG"] = "debug";
    // Colour codes in standard output would break up the plain text searched for at the end of
    // this test.
    options.env["NO_COLOR"] = "1";
    const auto quiet = test::run_process(test::installer_exe(),
                                         {"--silent", "--no-shortcuts", "--dest", folder, "--log", log}, options);
    EXPECT_EQ(quiet.exit_code, 0u);
    // The level alone does not open standard output to the run's record: "debug" fills the file
    // while a silent run still prints nothing.
    EXPECT_EQ(quiet.out, "");
    const auto record = run_record(read_log(log));
    EXPECT_TRUE(std::find(record.begin(), record.end(),
                          "debug written under a temporary name: " +
                              join_path(folder, "VelmoraLauncher.exe.tamrik-new")) != record.end())
        << ::testing::PrintToString(record);

    // Naming the "install" target is what lets the record through to standard output, even with
    // "--silent".
    options.env["TAMRIK_LOG"] = "install=info";
    const auto shown = test::run_process(
        test::installer_exe(), {"--silent", "--overwrite", "--no-shortcuts", "--dest", folder, "--log", log}, options);
    EXPECT_EQ(shown.exit_code, 0u);
    // The searched text starts at the bracket that closes the process number, because the time
    // stamp and that number differ from run to run.
    EXPECT_NE(shown.out.find("] [install] [info] step: verifying the payload"), std::string::npos) << shown.out;
}

TEST(LogFileE2eTests, PathsThatAreNoLogFileAreRefusedBeforeAnythingIsInstalled) {
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Velmora");
    const std::string logs = join_path(box.root(), "logs");
    // An existing log in the folder, so that the checks at the end can show that the refused runs
    // neither changed it nor added files beside it.
    write_text(join_path(logs, "old.log"), "earlier lines\n");
    const std::string plain = join_path(box.root(), "plain.txt");
    write_text(plain, "a file, not a folder");

    struct Case {
        const char* name;
        std::string log;
        std::uint32_t exit_code;
        std::string err;
    };
    // Paths refused by their form end with code 1 and the help text. The last case is a
    // well-formed path that cannot be opened, so it ends with code 2 and the system's error,
    // without the help.
    const Case cases[] = {
        {"last", "", 1, error_output("--log требует путь")},
        {"empty", "", 1, error_output("--log требует путь")},
        {"folder", logs, 1, error_output("--log: это папка, а не файл: " + logs)},
        {"trailing separator", logs + "\\", 1, error_output("--log: это папка, а не файл: " + logs + "\\")},
        {"device", join_path(logs, "NUL"), 1, error_output("--log: это устройство, а не файл: " + join_path(logs, "NUL"))},
        {"device with extension", join_path(logs, "com1.log"), 1,
         error_output("--log: это устройство, а не файл: " + join_path(logs, "com1.log"))},
        {"device namespace", "\\\\.\\pipe\\setup", 1,
         error_output("--log: это устройство, а не файл: \\\\.\\pipe\\setup")},
        // The folder of the log cannot be made where a file stands.
        {"below a file", join_path(plain, "setup.log"), 2,
         "error: журнал не открывается: " + join_path(plain, "setup.log") + ": " + os_error(ERROR_ALREADY_EXISTS) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--silent", "--dest", folder, "--log"};
        // In the "last" case "--log" ends the command line with no value after it, while "empty"
        // passes an empty value. Both must give the same error.
        if (std::string(c.name) != "last") args.push_back(c.log);
        const auto r = box.run(args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        // Checked after each run, so a case that wrongly installs is reported under its own name.
        EXPECT_FALSE(path_exists(folder));
    }
    // Also shows that no ordinary file called "NUL" or "com1.log" was created by the device cases.
    EXPECT_EQ(folder_names(logs), std::vector<std::string>{"old.log"});
    EXPECT_EQ(read_text_if_exists(join_path(logs, "old.log")), "earlier lines\n");
    EXPECT_EQ(read_text_if_exists(plain), "a file, not a folder");
}

// A link in the log's place, symbolic or a second name of the file (a hard
// link), would carry the lines into whatever file it names.
TEST(LogFileE2eTests, ALinkInTheLogsPlaceIsRefusedAndItsTargetKept) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Both take
        // the target first and the link second.
        bool (*make)(const std::string& target, const std::string& link);
    };
    const Case cases[] = {
        {"symbolic", [](const std::string& target, const std::string& link) {
             return test::make_unix_symlink(target, link);
         }},
        {"hard", [](const std::string& target, const std::string& link) {
             // CreateHardLinkW takes the new name first and the existing file second, the reverse
             // of this function's own parameters.
             return CreateHardLinkW(to_wide(link).c_str(), to_wide(target).c_str(), nullptr) != FALSE;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sandbox for each kind of link, so both can use the same file names.
        InstallSandbox box;
        const std::string target = join_path(box.root(), "system.ini");
        write_text(target, "[keep]\n");
        const std::string link = join_path(box.root(), "setup.log");
        // A link that cannot be made counts as a failure, not a skip, and the other kind is still
        // tried.
        if (!c.make(target, link)) {
            ADD_FAILURE() << "the link could not be made (not running under Wine?)";
            continue;
        }
        const std::string folder = join_path(box.root(), "Velmora");
        const auto r = box.run({"--silent", "--dest", folder, "--log", link});
        EXPECT_EQ(r.exit_code, 1u);
        EXPECT_EQ(r.err, error_output("--log: это ссылка, а не файл: " + link));
        // Not a single log line may have reached the target through the link, not even the one
        // about the refusal.
        EXPECT_EQ(read_text_if_exists(target), "[keep]\n");
        EXPECT_FALSE(path_exists(folder));
        // The sandbox's clean-up does not expect a Unix link among its files.
        EXPECT_TRUE(DeleteFileW(to_wide(link).c_str()));
    }
}

// The wizard started with "--log": its installation (here one that fails at
// the folder) and its window's records land in the file.
TEST(LogFileE2eTests, TheWizardLogsThereToo) {
    // With a size of 0 the call returns the length needed, which counts the terminator, so 0 here
    // means that the variable is not set.
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no X display";
    if (!test::unix_path("C:\\")) GTEST_SKIP() << "not running under Wine";
    InstallSandbox box;
    const std::string blocked = join_path(box.root(), "Blocked");
    // A file standing where the folder should go makes the installation fail in a predictable way.
    write_text(blocked, "not a folder");
    const std::string log = join_path(box.root(), "wizard.log");
    const std::string screens = test::bin_dir() + "..\\gui-screens";
    make_folders(screens);
    // Replaced by the wizard's real code once it has ended; the log is later compared with that
    // code instead of a fixed number.
    std::uint32_t exit_code = 0xFFFFFFFF;
    {
        // The wizard lives inside this block, so its process object is gone before the log is
        // read. The driver works its window from the Unix side while it runs.
        WizardProcess wizard(test::installer_exe(), {"--log", log}, box.options());
        const auto driven = test::run_unix(
            "/usr/bin/python3",
            {TAMRIK_GUI_INSTALL_DRIVER, "--scenario", "failing", "--screens", *test::unix_path(screens),
             "--folder", blocked},
            std::chrono::seconds(180));
        EXPECT_EQ(driven.exit_code, 0) << driven.output;
        // Waiting for the wizard to end makes sure its last line, the exit code, is in the file
        // before it is read.
        exit_code = wizard.wait().exit_code;
    }
    const auto lines = read_log(log);
    const auto record = run_record(lines);
    // The chosen path is remembered in the registry before the folder is examined, so that line
    // appears even though the installation then fails.
    expect_in_order(record, {
        "info tamrik-installer 1.0.5, arguments: --log " + join_quoted({log}),
        "info mode: wizard",
        "info registry value written: HKEY_CURRENT_USER\\Software\\Orlend Studio\\Velmora\\LastInstallPath = \"" +
            blocked + "\" (REG_SZ)",
        "info folder: " + blocked + ", for the current user",
        "info exit code: " + std::to_string(exit_code),
    });
    // Matches only the start of the error line and leaves the reason after it open.
    EXPECT_TRUE(mentions(record, "error installation failed: ")) << ::testing::PrintToString(record);
    // Searches all the lines, because run_record keeps the "install" target alone and would drop
    // those of the window.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& line) {
        return line.target == "window" && line.message.starts_with("wizard window opened");
    }));
}

}  // namespace
}  // namespace tamrik
