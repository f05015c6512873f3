// Times the steps of one silent installation in this fresh process, through
// the engine's own functions in the pipeline's order, with the performance
// counter. One installation per process, so every figure includes what the
// step costs the first time (loading CNG, entering COM), as in a real run.
//
//   phase_bench.exe DEST [--no-shortcuts | --hold-com]
// prints two lines, "phases ..." with the wall time of each step and
// "phases_cpu ..." with this thread's processor time in it (user and kernel,
// which a loaded machine inflates far less), both as "verify=S extract=S
// folders=S register=S shortcuts=S total=S" in seconds; exit code 0, or 1 with
// the error on standard error.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/product.h"
#include "common/text.h"
#include "embedded/payload.h"
#include "setup/extraction.h"
#include "setup/pipeline.h"
#include "stopwatch.h"
#include "system/com.h"
#include "system/error_text.h"
#include "system/file_system.h"
#include "system/recorded_files.h"
#include "system/shortcuts.h"
#include "system/uninstall_entry.h"

namespace {

using namespace tamrik;

double thread_cpu_seconds() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](FILETIME t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// The wall and processor time at one point of the installation.
struct Mark {
    double wall = now_seconds();
    double cpu = thread_cpu_seconds();
};

void print_phases(const char* label, const Mark (&m)[6], double Mark::*field) {
    std::printf("%s verify=%.6f extract=%.6f folders=%.6f register=%.6f shortcuts=%.6f total=%.6f\n",
                label, m[1].*field - m[0].*field, m[2].*field - m[1].*field, m[3].*field - m[2].*field,
                m[4].*field - m[3].*field, m[5].*field - m[4].*field, m[5].*field - m[0].*field);
}

int fail(std::string_view step, const InstallError& error) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(step.size()), step.data(),
                 error_text(error).c_str());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view option = argc == 3 ? std::wstring_view(argv[2]) : std::wstring_view();
    if (argc < 2 || argc > 3 || (argc == 3 && option != L"--no-shortcuts" && option != L"--hold-com")) {
        std::fprintf(stderr, "usage: phase_bench DEST [--no-shortcuts | --hold-com]\n");
        return 1;
    }
    const std::string target = to_utf8(argv[1]);
    const bool shortcuts = option != L"--no-shortcuts";
    const bool hold_com = option == L"--hold-com";
    const ProgressSink ignore = [](InstallEvent) {};

    Mark marks[6];
    marks[0] = Mark{};
    if (auto verified = verify_payload(); !verified) return fail("verify", InstallError{verified.error()});
    marks[1] = Mark{};

    ExtractionJournal journal;
    auto opened = open_target_dir(target, false);
    if (!opened) return fail("prepare", opened.error());
    InstallFolder& folder = opened->folder;
    const TargetState& before = opened->before;
    auto archive = open_payload_archive();
    if (!archive) return fail("open", InstallError{archive.error()});
    auto extracted = extract_archive(*archive, folder, ignore, journal);
    if (extracted) extracted = commit_extracted_files(folder, journal);
    if (!extracted) {
        rollback_extraction(folder, before, journal);
        return fail("extract", extracted.error());
    }
    marks[2] = Mark{};

    create_data_folders(folder, journal);
    if (auto recorded = write_install_record(folder, record_after_install(folder, before, journal)); !recorded)
        return fail("record", InstallError{recorded.error()});
    marks[3] = Mark{};

    if (auto registered = register_uninstall(target, false); !registered)
        return fail("register", InstallError{registered.error()});
    marks[4] = Mark{};

    if (shortcuts) {
        // With --hold-com the thread stays in one apartment for both shortcuts,
        // so each shortcut's own entry into COM is only counted, not set up anew.
        std::optional<ComApartment> held;
        if (hold_com) {
            if (auto apartment = ComApartment::enter_single_threaded()) held.emplace(std::move(*apartment));
        }
        if (auto made = create_start_menu_shortcut(ShortcutScope{}, join_path(target, LAUNCHER_EXE_NAME)); !made)
            return fail("shortcuts", InstallError{made.error()});
        if (auto made = create_uninstall_shortcut(ShortcutScope{}, join_path(target, UNINSTALLER_EXE_NAME)); !made)
            return fail("shortcuts", InstallError{made.error()});
    }
    marks[5] = Mark{};

    print_phases("phases", marks, &Mark::wall);
    print_phases("phases_cpu", marks, &Mark::cpu);
    return 0;
}
