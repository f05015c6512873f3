#include "system/elevation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "process_runner.h"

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
    ElevatedStartRequest seen;
    const auto result = relaunch_elevated({"--system", "--dest", "D:\\My Games\\", "", "--silent"},
                                          [&](const ElevatedStartRequest& r) {
                                              seen = r;
                                              return std::expected<std::uint32_t, ElevationError>(0u);
                                          });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(seen.parameters, L"--elevated-copy --system --dest \"D:\\My Games\\\\\" \"\" --silent");
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    EXPECT_EQ(seen.directory, dir);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    EXPECT_EQ(seen.file, exe);
}

TEST(ElevationTests, NoArgumentsGiveTheMarkerAlone) {
    ElevatedStartRequest seen{L"x", L"x", L"x"};
    (void)relaunch_elevated({}, [&](const ElevatedStartRequest& r) {
        seen = r;
        return std::expected<std::uint32_t, ElevationError>(0u);
    });
    EXPECT_EQ(seen.parameters, L"--elevated-copy");
}

TEST(ElevationTests, TheMarkerCountsOnlyInFront) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"--elevated-copy", "--system"}, true},
        {{"--elevated-copy"}, true},
        {{"--system", "--elevated-copy"}, false},
        {{"--ELEVATED-COPY", "--system"}, false},
        {{}, false},
    };
    for (const auto& [given, marked] : cases) {
        std::vector<std::string> args = given;
        EXPECT_EQ(take_elevated_copy_marker(args), marked);
        EXPECT_EQ(args.size(), given.size() - (marked ? 1 : 0));
    }
}

// The wait of the elevated copy: an exit code that cannot be read is a
// failure with its system code, never a success.
TEST(ElevationTests, TheCopysExitCodeIsReadOrTheRunFails) {
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + to_wide(test::installer_exe()) + L"\" --dest";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    CloseHandle(info.hThread);
    EXPECT_EQ(wait_for_copy(info.hProcess), 1u);  // the copy's own argument error
    CloseHandle(info.hProcess);

    // A handle that can be waited for but is no process.
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    const auto unreadable = wait_for_copy(event);
    CloseHandle(event);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind, ElevationError::Kind::CopyOutcomeUnknown);
    EXPECT_NE(unreadable.error().value, 0);
    EXPECT_TRUE(elevation_error_output(unreadable.error())
                    .starts_with("error: UAC elevation failed: the elevated copy's exit code could not be read: "));

    const auto no_process = wait_for_copy(nullptr);
    ASSERT_FALSE(no_process);
    EXPECT_EQ(no_process.error().kind, ElevationError::Kind::CopyOutcomeUnknown);
}

// The stand-in starts a real process (the installer itself) the way the shell
// would start the elevated copy, so its exit code travels back.
std::expected<std::uint32_t, ElevationError> run_copy(const std::vector<std::string>& args) {
    return relaunch_elevated(args, [](const ElevatedStartRequest&) {
        return std::expected<std::uint32_t, ElevationError>(
            test::run_process(test::installer_exe(), {"--dest"}).exit_code);
    });
}

TEST(ElevationTests, CopysExitCodeAndFailuresTravelBack) {
    EXPECT_EQ(run_copy({"--system", "--dest"}), 1u);
    for (std::uint32_t code : {0u, 2u, 4u}) {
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

#include "cli/app.h"

namespace tamrik {
namespace {

TEST(ElevationTests, EntryHandsOffOnlyWithoutElevation) {
    int starts = 0;
    int wizards = 0;
    auto hooks_with = [&](bool elevated, std::expected<std::uint32_t, ElevationError> copy) {
        AppHooks hooks;
        hooks.run_wizard = [&](const WizardSettings&) { ++wizards; return 0; };
        hooks.is_elevated = [elevated] { return elevated; };
        hooks.start_elevated = [&starts, copy](const ElevatedStartRequest&) { ++starts; return copy; };
        return hooks;
    };
    // Not elevated: the copy's exit code is the run's exit code; nothing runs here.
    EXPECT_EQ(run_app({"--system"}, hooks_with(false, 0u)), 0);
    EXPECT_EQ(run_app({"--system", "--silent"}, hooks_with(false, 2u)), 2);
    EXPECT_EQ(run_app({"--system"}, hooks_with(false, std::unexpected(ElevationError{ElevationError::Kind::Declined}))), 3);
    EXPECT_EQ(run_app({"--system"}, hooks_with(false, std::unexpected(ElevationError{ElevationError::Kind::ShellExecuteFailed, 2}))), 3);
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(wizards, 0);
    // Elevated, or no --system: no second process.
    EXPECT_EQ(run_app({"--system"}, hooks_with(true, 7u)), 0);
    EXPECT_EQ(run_app({}, hooks_with(false, 7u)), 0);
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(wizards, 2);
    // Argument errors and help come before the gate.
    EXPECT_EQ(run_app({"--system", "--bogus"}, hooks_with(false, 7u)), 1);
    EXPECT_EQ(starts, 4);
    // A copy that was started elevated and still is not asks no more.
    EXPECT_EQ(run_app({"--elevated-copy", "--system", "--silent"}, hooks_with(false, 0u)), 3);
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(elevated_copy_not_elevated_output(),
              "error: копия с правами администратора запущена без этих прав; повторный запрос не выполняется.\n");
    // Elsewhere than in front the marker is an unknown flag.
    EXPECT_EQ(run_app({"--system", "--elevated-copy"}, hooks_with(false, 0u)), 1);
    EXPECT_EQ(starts, 4);
}

// The wizard runs in the elevated copy: the caller learns its outcome
// unchanged, a cancel (4) included.
TEST(ElevationTests, TheElevatedWizardsExitCodeReachesTheCallerUnchanged) {
    for (const std::uint32_t code : {0u, 2u, 4u}) {
        SCOPED_TRACE(code);
        AppHooks hooks;
        hooks.run_wizard = [](const WizardSettings&) {
            ADD_FAILURE() << "the wizard runs in the copy, not here";
            return 0;
        };
        hooks.is_elevated = [] { return false; };
        hooks.start_elevated = [code](const ElevatedStartRequest& request) {
            EXPECT_NE(request.parameters.find(L"--gui"), std::wstring::npos);
            return std::expected<std::uint32_t, ElevationError>(code);
        };
        EXPECT_EQ(run_app({"--system", "--gui"}, hooks), static_cast<int>(code));
    }
}

// The wizard of the elevated copy leaves the launcher to the first process:
// the copy's hand-over code starts it here and the caller sees 0; any other
// code passes unchanged and starts nothing.
TEST(ElevationTests, TheCopysLaunchRequestIsCarriedOutByTheFirstProcess) {
    int launches = 0;
    std::vector<WizardSettings> wizards;
    std::uint32_t copy_code = 0;
    AppHooks hooks;
    hooks.run_wizard = [&](const WizardSettings& settings) {
        wizards.push_back(settings);
        return 0;
    };
    hooks.is_elevated = [] { return false; };
    hooks.start_elevated = [&](const ElevatedStartRequest&) {
        return std::expected<std::uint32_t, ElevationError>(copy_code);
    };
    hooks.start_handed_over_launcher = [&] { ++launches; };

    copy_code = LAUNCH_HANDOVER_EXIT_CODE;
    EXPECT_EQ(run_app({"--system"}, hooks), 0);
    EXPECT_EQ(launches, 1);
    for (std::uint32_t code : {0u, 2u, 3u, 4u}) {
        copy_code = code;
        EXPECT_EQ(run_app({"--system"}, hooks), static_cast<int>(code));
    }
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(wizards.empty());

    // In the copy (marked, elevated, all users) the wizard hands the launch
    // over; started elevated by the user, or without --system, it launches itself.
    // With --system it installs for all users, with the shell's folders.
    hooks.is_elevated = [] { return true; };
    EXPECT_EQ(run_app({"--elevated-copy", "--system"}, hooks), 0);
    EXPECT_EQ(run_app({"--system"}, hooks), 0);
    EXPECT_EQ(run_app({"--elevated-copy"}, hooks), 0);
    EXPECT_EQ(run_app({}, hooks), 0);
    EXPECT_EQ(wizards, (std::vector<WizardSettings>{
                           {true, FolderSource::Shell, LaunchPlace::FirstProcess},
                           {true, FolderSource::Shell, LaunchPlace::Here},
                           {false, FolderSource::Shell, LaunchPlace::Here},
                           {false, FolderSource::Environment, LaunchPlace::Here},
                       }));
    EXPECT_EQ(launches, 1);
}

}  // namespace
}  // namespace tamrik
