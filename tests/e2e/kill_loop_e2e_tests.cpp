// The installer killed at random moments (TerminateProcess after a random
// delay, as a power cut or the task manager would end it), over an earlier
// installation and from nothing. After each kill every program under its
// final name holds either its earlier or its new bytes in full, never a part;
// the plain re-run that follows leaves a complete installation: the payload's
// bytes, the uninstall entry and the shortcuts, no temporary names.
//
// The delays come from a fixed seed, printed with the result; another seed
// can be tried with TAMRIK_KILL_SEED.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "common/text.h"
#include "install_sandbox.h"
#include "std_path.h"
#include "wizard_run.h"

namespace tamrik::install_test {
namespace {

constexpr std::uint32_t DEFAULT_SEED = 20261217;
constexpr int KILLS_WANTED = 30;
constexpr int RUNS_AT_MOST = 60;  // a run that ends before its kill does not count
const std::vector<std::string> PROGRAMS = {"VelmoraLauncher.exe", "uninstall.exe"};

std::uint32_t kill_seed() {
    wchar_t text[32] = {};
    if (GetEnvironmentVariableW(L"TAMRIK_KILL_SEED", text, 32) == 0) return DEFAULT_SEED;
    return static_cast<std::uint32_t>(std::wcstoul(text, nullptr, 10));
}

std::vector<std::string> install_args(const std::string& folder) {
    return {"--silent", "--overwrite", "--desktop", "--dest", folder};
}

// Earlier programs of the same names: different bytes, large enough that a
// part of one is never mistaken for the whole.
std::string earlier_bytes(const std::string& name, int run) {
    std::string bytes = "earlier " + name + " of run " + std::to_string(run) + "\n";
    while (bytes.size() < 256 * 1024) bytes += bytes.substr(0, 4096);
    return bytes;
}

// No installation at all: no folder, no entry, no shortcuts.
void remove_installation(const InstallSandbox& box, const std::string& folder) {
    test::remove_tree(folder);
    test::remove_tree(box.start_menu_folder());
    std::error_code error;
    std::filesystem::remove(path_from_utf8(join_path(box.desktop_folder(), "Вельмора.lnk")), error);
    clean_registry();
}

std::size_t temporary_names(const std::string& folder) {
    std::size_t count = 0;
    for (const std::string& name : folder_names(folder))
        if (name.ends_with(".tamrik-new") || name.ends_with(".tamrik-old")) ++count;
    return count;
}

TEST(KillLoopE2eTests, AKilledRunNeverLeavesAPartOfAProgramAndThePlainReRunCompletesTheInstallation) {
    const std::uint32_t seed = kill_seed();
    std::printf("kill loop seed: %u (TAMRIK_KILL_SEED=%u repeats this run)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const auto payload = payload_entries();

    // One folder: each re-run's complete installation is the earlier one of
    // the next run, or is removed for a run from nothing.
    InstallSandbox box;
    const std::string folder = join_path(box.root(), "Вельмора");

    // A whole run's length under this machine's load sets the range of delays.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(box.run(install_args(folder)).exit_code, 0u);
    const auto whole_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
    auto shortest_ms = static_cast<std::uint32_t>(whole_ms);

    int kills = 0;
    int runs = 0;
    std::size_t left_temporary = 0;
    std::size_t killed_mid_commit = 0;  // one program old and the other new
    while (kills < KILLS_WANTED && runs < RUNS_AT_MOST) {
        const bool earlier = runs % 2 == 0;
        SCOPED_TRACE(testing::Message() << "run " << runs
                                        << (earlier ? " over an earlier installation" : " from nothing"));
        // The installation that stands before the kill.
        std::map<std::string, std::string> before;
        if (earlier) {
            for (const std::string& name : PROGRAMS) {
                before[name] = earlier_bytes(name, runs);
                write_text(join_path(folder, name), before[name]);
            }
        } else {
            remove_installation(box, folder);
        }

        test::ProcessOptions options = box.options();
        options.timeout_ms = std::uniform_int_distribution<std::uint32_t>(0, shortest_ms)(random);
        const auto run_started = std::chrono::steady_clock::now();
        const auto killed = test::run_process(test::installer_exe(), install_args(folder), options);
        ++runs;
        if (killed.timed_out) {
            ++kills;
        } else {
            ASSERT_EQ(killed.exit_code, 0u) << killed.err;
            // The machine got faster than the first run: later delays stay
            // inside the runs as they are now.
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - run_started)
                                  .count();
            shortest_ms = std::min(shortest_ms, static_cast<std::uint32_t>(took));
        }

        int replaced = 0;
        for (const std::string& name : PROGRAMS) {
            const auto bytes = read_text_if_exists(join_path(folder, name));
            if (earlier) {
                // The final name of a file that was there is never missing.
                ASSERT_TRUE(bytes.has_value())
                    << name << " missing after a kill at " << options.timeout_ms << " ms";
                ASSERT_TRUE(*bytes == before[name] || *bytes == payload.at(name))
                    << name << " holds " << bytes->size() << " bytes after a kill at " << options.timeout_ms
                    << " ms: neither the earlier program nor the new one";
                replaced += *bytes == payload.at(name);
            } else if (bytes) {
                ASSERT_EQ(*bytes, payload.at(name)) << name << " holds " << bytes->size()
                                                  << " bytes after a kill at " << options.timeout_ms << " ms";
            }
        }
        if (replaced == 1) ++killed_mid_commit;
        left_temporary += temporary_names(folder);

        const auto rerun = box.run(install_args(folder));
        ASSERT_EQ(rerun.exit_code, 0u) << rerun.err;
        expect_installation(box, folder);
        if (HasFailure()) return;
    }
    std::printf("kill loop: %d runs, %d killed before their end, %zu temporary names left by kills, "
                "%zu kills between the two programs' renames; run length %lld ms, shortest %u ms\n",
                runs, kills, left_temporary, killed_mid_commit, static_cast<long long>(whole_ms), shortest_ms);
    EXPECT_GE(kills, KILLS_WANTED) << "too many runs ended before their kill";
}

}  // namespace
}  // namespace tamrik::install_test
