/*
 * Checks how a run hands itself over to an elevated copy, with no elevation prompt involved.
 * relaunch_elevated receives the function that starts the copy, so the tests pass lambdas that
 * record the request or return a chosen exit code or error. The later test drives run_app through
 * AppHooks and counts started copies and wizard runs, which shows whether the work stays in this
 * process and whose exit code is returned.
 */
#include "elevation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "process_runner.h"
#include "text.h"

namespace tamrik {
namespace {

TEST(ElevationTests, ErrorOutputs) {
    EXPECT_EQ(elevation_error_output({ElevationError::Kind::Declined}),
              "error: установка для всех пользователей требует прав администратора.\n");
    EXPECT_EQ(elevation_error_output({ElevationError::Kind::ExePathUnresolved}),
              "error: UAC elevation failed: failed to resolve current exe path\n");
    EXPECT_EQ(elevation_error_output({ElevationError::Kind::ShellExecuteFailed, 2}),
              "error: UAC elevation failed: ShellExecuteW failed: 2\n");
}

TEST(ElevationTests, RequestCarriesOwnPathQuotedArgumentsAndCurrentFolder) {
    // Filled by the lambda during the call and read only after the result is known to be a
    // success.
    ElevatedStartRequest seen;
    const auto result = relaunch_elevated({"--system", "--dest", "D:\\My Games\\", "", "--silent"},
                                          [&](const ElevatedStartRequest& r) {
                                              seen = r;
                                              return std::expected<std::uint32_t, ElevationError>(0u);
                                          });
    ASSERT_TRUE(result.has_value());
    // The trailing backslash of the path is doubled so that it does not escape the closing quote,
    // and the empty argument stays as a quoted pair; otherwise the copy would see four arguments
    // instead of five.
    EXPECT_EQ(seen.parameters, L"--system --dest \"D:\\My Games\\\\\" \"\" --silent");
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    // A relative path in the arguments depends on the current folder, so the request has to carry
    // it along.
    EXPECT_EQ(seen.directory, dir);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    EXPECT_EQ(seen.file, exe);
}

TEST(ElevationTests, NoArgumentsGiveNoParameters) {
    // Starts with non-empty fields, so an empty parameter string at the end proves that the
    // request was really delivered and not just left at its default.
    ElevatedStartRequest seen{L"x", L"x", L"x"};
    (void)relaunch_elevated({}, [&](const ElevatedStartRequest& r) {
        seen = r;
        return std::expected<std::uint32_t, ElevationError>(0u);
    });
    EXPECT_EQ(seen.parameters, L"");
}

// The stand-in starts a real process (the installer itself) the way the shell
// would start the elevated copy, so its exit code travels back.
std::expected<std::uint32_t, ElevationError> run_copy(const std::vector<std::string>& args) {
    return relaunch_elevated(args, [](const ElevatedStartRequest&) {
        // The request is ignored: the installer is run with a lone --dest, which lacks its path,
        // so it stops on the argument error with code 1.
        return std::expected<std::uint32_t, ElevationError>(
            test::run_process(test::installer_exe(), {"--dest"}).exit_code);
    });
}

TEST(ElevationTests, CopysExitCodeAndFailuresTravelBack) {
    EXPECT_EQ(run_copy({"--system", "--dest"}), 1u);
    for (std::uint32_t code : {0u, 2u}) {
        auto r = relaunch_elevated({"--system"}, [code](const ElevatedStartRequest&) {
            return std::expected<std::uint32_t, ElevationError>(code);
        });
        EXPECT_EQ(r, code);
    }
    const ElevationError declined{ElevationError::Kind::Declined};
    auto refused = relaunch_elevated({"--system"}, [&](const ElevatedStartRequest&) {
        return std::expected<std::uint32_t, ElevationError>(std::unexpected(declined));
    });
    EXPECT_EQ(refused.error(), declined);
}

}  // namespace
}  // namespace tamrik

#include "app.h"

namespace tamrik {
namespace {

TEST(ElevationTests, EntryHandsOffOnlyWithoutElevation) {
    int starts = 0;
    int wizards = 0;
    // The elevation flag and the copy's result are captured by value, because the returned hooks
    // outlive this call's parameters. The two counters are captured by reference and add up over
    // the whole test.
    auto hooks_with = [&](bool elevated, std::expected<std::uint32_t, ElevationError> copy) {
        AppHooks hooks;
        hooks.run_wizard = [&] { ++wizards; return 0; };
        hooks.is_elevated = [elevated] { return elevated; };
        hooks.start_elevated = [&starts, copy](const ElevatedStartRequest&) { ++starts; return copy; };
        return hooks;
    };
    // Not elevated: the copy's exit code is the run's exit code; nothing runs here.
    EXPECT_EQ(run_app({"--system"}, hooks_with(false, 0u)), 0);
    EXPECT_EQ(run_app({"--system", "--silent"}, hooks_with(false, 2u)), 2);
    // A copy that never started has no exit code to pass on, so both a refusal and a shell error
    // become 3.
    EXPECT_EQ(run_app({"--system"}, hooks_with(false, std::unexpected(ElevationError{ElevationError::Kind::Declined}))), 3);
    EXPECT_EQ(run_app({"--system"}, hooks_with(false, std::unexpected(ElevationError{ElevationError::Kind::ShellExecuteFailed, 2}))), 3);
    // The failed starts count as well: four runs so far, four attempts.
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(wizards, 0);
    // Elevated, or no --system: no second process.
    EXPECT_EQ(run_app({"--system"}, hooks_with(true, 7u)), 0);
    // The 7 is a tell-tale: it would come back as the exit code if a copy were started, whereas 0
    // comes from the wizard hook.
    EXPECT_EQ(run_app({}, hooks_with(false, 7u)), 0);
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(wizards, 2);
    // Argument errors and help come before the gate.
    EXPECT_EQ(run_app({"--system", "--bogus"}, hooks_with(false, 7u)), 1);
    EXPECT_EQ(starts, 4);
}

}  // namespace
}  // namespace tamrik
