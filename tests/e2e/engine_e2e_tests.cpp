// The engine called in-process, where the console cannot show it: the exact
// event sequence of the pipeline, the remembered folder in the registry, and
// the shell-link operation's COM handling.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "common/text.h"
#include "install_sandbox.h"
#include "setup/install_locations.h"
#include "setup/pipeline.h"
#include "system/error_text.h"
#include "system/shortcuts.h"

namespace tamrik {
namespace {

using namespace install_test;

// Process environment variables for one test, put back afterwards.
class ScopedEnv {
public:
    // The first call for a name records its original value. Later calls for the same name change
    // only the environment, so the destructor still restores the value from before the test.
    // Passing nullopt removes the variable.
    void set(const std::string& name, const std::optional<std::string>& value) {
        const std::wstring wide = to_wide(name);
        if (!saved_.count(wide)) {
            std::wstring buffer(32768, L'\0');
            // A return of 0 is ambiguous: the variable may be empty or absent. The last error is
            // cleared first so that an old ERROR_ENVVAR_NOT_FOUND cannot make an empty variable
            // look absent.
            SetLastError(0);
            const DWORD n = GetEnvironmentVariableW(wide.c_str(), buffer.data(), 32768);
            // An empty variable gives n = 0 without the not-found error and is saved as an empty
            // string. An absent one is saved as nullopt, so restoring deletes it instead of
            // leaving it empty.
            saved_[wide] = n || GetLastError() != ERROR_ENVVAR_NOT_FOUND
                               ? std::optional<std::wstring>(buffer.substr(0, n))
                               : std::nullopt;
        }
        SetEnvironmentVariableW(wide.c_str(), value ? to_wide(*value).c_str() : nullptr);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_)
            SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    }

private:
    std::map<std::wstring, std::optional<std::wstring>> saved_;
};

using Events = std::vector<InstallEvent>;

// One pipeline run: the options, whether registry writes are denied beforehand, and the full event
// list expected in order.
struct PipelineCase {
    const char* name;
    bool no_shortcuts;
    bool desktop;
    bool block_registry;
    Events events;
    bool succeeds;
};

TEST(EngineE2eTests, PipelineEventSequences) {
    const InstallEvent v = InstallEvent::verifying(), e1 = InstallEvent::extracting(1, 2),
                       e2 = InstallEvent::extracting(2, 2), r = InstallEvent::registering(),
                       s = InstallEvent::shortcuts(), d = InstallEvent::finished();
    // The second case asks for a desktop link too, yet no_shortcuts wins and the shortcuts event
    // is missing. In the third, the registering event still arrives because it is reported before
    // the write fails; nothing follows it, not even finished.
    const PipelineCase cases[] = {
        {"with shortcuts", false, true, false, {v, e1, e2, r, s, d}, true},
        {"no shortcuts", true, true, false, {v, e1, e2, r, d}, true},
        {"registry refused", false, false, true, {v, e1, e2, r}, false},
    };
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSandbox box;
        // Declared after the sandbox, so it is destroyed first: the real variables are back before
        // the folders they pointed to are given up.
        ScopedEnv env;
        // run_install works inside this process, so the redirection has to be made in the test's
        // own environment, not in options for a child process.
        env.set("APPDATA", box.appdata());
        env.set("USERPROFILE", box.profile());
        if (c.block_registry) ASSERT_TRUE(deny_value_writes(HKEY_CURRENT_USER, UNINSTALL_KEY));
        InstallOptions options;
        options.dest = join_path(box.root(), "Игры\\Вельмора");
        options.no_shortcuts = c.no_shortcuts;
        options.desktop = c.desktop;
        Events seen;
        const auto result = run_install(options, [&](InstallEvent e) { seen.push_back(e); });
        EXPECT_EQ(seen, c.events);
        if (c.succeeds) {
            EXPECT_EQ(result, *options.dest);
        } else {
            // Fatal, because error() may only be called on a result that holds no value.
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), InstallError{RegistryError{ERROR_ACCESS_DENIED}});
        }
    }
}

// A default-constructed sink must be accepted: the pipeline has to finish and return the folder
// with nobody listening. Shortcuts are off, as this test does not redirect APPDATA or USERPROFILE.
TEST(EngineE2eTests, PipelineRunsWithoutASink) {
    InstallSandbox box;
    InstallOptions options;
    options.dest = join_path(box.root(), "Velmora");
    options.no_shortcuts = true;
    EXPECT_EQ(run_install(options, ProgressSink()), *options.dest);
    EXPECT_TRUE(path_exists(join_path(*options.dest, "VelmoraLauncher.exe")));
}

TEST(EngineE2eTests, RememberedFolderRoundTrip) {
    clean_registry();
    // The outer spaces are deliberate test data: saving, loading and choosing the initial folder
    // must all return the text untrimmed, with its Cyrillic letters intact.
    const std::string folder = "  E:\\Игры\\Вельмора  ";
    ASSERT_TRUE(save_last_install_path(folder).has_value());
    // The whole key is compared, so an extra value beside LastInstallPath or a different value
    // type fails as well.
    EXPECT_EQ(read_key(HKEY_CURRENT_USER, VENDOR_KEY),
              (std::map<std::wstring, RegData>{{L"LastInstallPath", sz(L"  E:\\Игры\\Вельмора  ")}}));
    EXPECT_EQ(load_last_install_path(), folder);
    EXPECT_EQ(initial_install_dir(), folder);

    // A vendor key that refuses writing: the status comes back.
    ASSERT_TRUE(deny_value_writes(HKEY_CURRENT_USER, VENDOR_KEY));
    EXPECT_EQ(save_last_install_path("E:\\Other"), std::unexpected(RegistryError{ERROR_ACCESS_DENIED}));
    // The refused write must leave the earlier value readable, not cleared or half replaced.
    EXPECT_EQ(load_last_install_path(), folder);
    clean_registry();
}

// Returns the COM apartment type of the calling thread, or 0xFFFFFFFF when the query fails, as it
// does on a thread without COM. While a multithreaded apartment exists anywhere in the process, a
// thread without COM is reported as belonging to it, so the threads below are joined one at a
// time.
DWORD apartment_of_this_thread() {
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    const HRESULT hr = CoGetApartmentType(&type, &qualifier);
    return SUCCEEDED(hr) ? DWORD(type) : DWORD(0xFFFFFFFF);
}

TEST(EngineE2eTests, ShellLinkLeavesTheThreadsApartmentAsItWas) {
    InstallSandbox box;
    const std::string target = join_path(box.root(), "Velmora\\VelmoraLauncher.exe");
    write_text(target, "launcher");

    // A thread without COM has none again afterwards.
    std::thread([&] {
        const std::string lnk = join_path(box.root(), "plain.lnk");
        EXPECT_TRUE(create_shell_link(lnk, target).has_value());
        // Asked before read_shortcut runs, so the answer reflects create_shell_link alone.
        EXPECT_EQ(apartment_of_this_thread(), 0xFFFFFFFFu);
        EXPECT_EQ(read_shortcut(lnk), expected_shortcut(target));
    }).join();

    // A multithreaded apartment is accepted and kept.
    std::thread([&] {
        // S_OK means this call started COM on the thread; S_FALSE would mean it was already
        // running. One surplus CoUninitialize inside create_shell_link would end the apartment,
        // and the check below would fail.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        const std::string lnk = join_path(box.root(), "mta.lnk");
        EXPECT_TRUE(create_shell_link(lnk, target).has_value());
        EXPECT_EQ(apartment_of_this_thread(), DWORD(APTTYPE_MTA));
        CoUninitialize();
        EXPECT_EQ(read_shortcut(lnk), expected_shortcut(target));
    }).join();

    // An existing shortcut is replaced.
    const std::string other = join_path(box.root(), "Other\\uninstall.exe");
    // Relies on the first thread having left plain.lnk behind. The new target is never created on
    // disk, so linking to a missing file has to work too.
    std::thread([&] {
        const std::string lnk = join_path(box.root(), "plain.lnk");
        EXPECT_TRUE(create_shell_link(lnk, other).has_value());
        EXPECT_EQ(read_shortcut(lnk), expected_shortcut(other));
    }).join();
}

TEST(EngineE2eTests, ShellLinkSaveFailureCarriesTheStatus) {
    InstallSandbox box;
    std::thread([&] {
        // The link's parent folder does not exist, so the link object can be set up but writing
        // its file fails.
        const auto saved = create_shell_link(join_path(box.root(), "missing\\folder\\x.lnk"),
                                             join_path(box.root(), "x.exe"));
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().kind, ShortcutError::Kind::Save);
        EXPECT_NE(saved.error().hresult, 0u);
        EXPECT_EQ(error_text(saved.error()), "IPersistFile::Save failed: 0x" + hresult_hex(saved.error().hresult));
        // COM has to be released on the failure path as well, not only after a successful save.
        EXPECT_EQ(apartment_of_this_thread(), 0xFFFFFFFFu);
    }).join();
}

}  // namespace
}  // namespace tamrik
