// Times the payload check and a full extraction of the embedded payload, or
// extracts a given archive and reports the process's peak memory around it.
// Run by payload_bench.sh under Wine; prints one "key=value" line per result.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text.h"
#include "embedded/payload.h"
#include "programs/stopwatch.h"
#include "setup/extraction.h"
#include "system/error_text.h"
#include "system/file_system.h"

namespace {

using namespace tamrik;

// The benchmark's own scratch folder, with nothing but what it extracted.
void remove_tree(const std::string& folder) {
    // The error_code overload reports a failure instead of throwing, and the result is dropped: a
    // folder that is not there yet, as before a first extraction, is no error.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(to_wide(folder)), ignored);
}

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. Needs at
// least one value. With an even count it returns the upper of the two middle values: 1, 2, 3, 9
// gives index 2, so 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The peak fields are high-water marks over the whole life of the process and never fall, so two
// snapshots differ only when the work between them went beyond the earlier peak.
PROCESS_MEMORY_COUNTERS memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

std::uint64_t uncompressed_size(const ZipArchive& archive) {
    std::uint64_t total = 0;
    // An entry whose information cannot be read adds nothing to the total.
    for (std::uint64_t i = 0; i < archive.entry_count(); ++i)
        if (const auto info = archive.entry(i)) total += info->size;
    return total;
}

// Extracts into a fresh folder; the seconds it took, or a negative value on failure.
double extract_once(std::span<const std::byte> bytes, const std::string& folder) {
    remove_tree(folder);
    // The clock starts after the old folder is gone, so clearing up an earlier run is not counted;
    // opening the archive and preparing the folder are.
    const double start = now_seconds();
    auto archive = ZipArchive::open_memory(bytes);
    if (!archive) {
        std::fprintf(stderr, "open: %s\n", error_text(InstallError{archive.error()}).c_str());
        return -1;
    }
    auto opened = open_target_dir(folder, false);
    if (!opened) {
        std::fprintf(stderr, "prepare: %s\n", error_text(opened.error()).c_str());
        return -1;
    }
    ExtractionJournal journal;
    auto done = extract_archive(*archive, opened->folder, [](InstallEvent) {}, journal);
    // The commit uses the journal that the extraction filled and runs only if that succeeded, so
    // done holds the error of whichever step failed first.
    if (done) done = commit_extracted_files(opened->folder, journal);
    if (!done) {
        std::fprintf(stderr, "extract: %s\n", error_text(done.error()).c_str());
        return -1;
    }
    return now_seconds() - start;
}

int bench_embedded(const std::string& folder, int repeat) {
    const auto payload = payload_zip();
    std::vector<double> verify, extract;
    // The first call also loads CNG; it is reported on its own.
    const double first_start = now_seconds();
    if (!verify_payload()) {
        std::fprintf(stderr, "verify_payload failed\n");
        return 1;
    }
    const double first = now_seconds() - first_start;
    for (int i = 0; i < repeat; ++i) {
        const double start = now_seconds();
        if (!verify_payload()) {
            std::fprintf(stderr, "verify_payload failed\n");
            return 1;
        }
        verify.push_back(now_seconds() - start);
    }
    for (int i = 0; i < repeat; ++i) {
        const double seconds = extract_once(payload, folder);
        // extract_once has already printed the reason.
        if (seconds < 0) return 1;
        extract.push_back(seconds);
    }
    // extract_once clears the folder only at its start, so the files of the last round are still
    // there.
    remove_tree(folder);
    // Opened again outside the timed rounds, only to add up the unpacked sizes. The verify lines
    // report the packed size and the extract line this total.
    const auto archive = ZipArchive::open_memory(payload);
    const std::uint64_t out = archive ? uncompressed_size(*archive) : 0;
    std::printf("verify_first bytes=%zu seconds=%.6f\n", payload.size(), first);
    std::printf("verify bytes=%zu seconds=%.6f\n", payload.size(), median(verify));
    std::printf("extract bytes=%llu seconds=%.6f\n", static_cast<unsigned long long>(out), median(extract));
    return 0;
}

int bench_memory(const std::string& archive_path, const std::string& folder) {
    std::vector<std::byte> bytes;
    {
        HANDLE file = CreateFileW(to_wide(archive_path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        LARGE_INTEGER size;
        GetFileSizeEx(file, &size);
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        CloseHandle(file);
    }
    const auto archive = ZipArchive::open_memory(bytes);
    const std::uint64_t out = archive ? uncompressed_size(*archive) : 0;
    // Taken once the archive is in memory and has been opened once, so that the cost of both is
    // already in the first peak and any growth afterwards comes from the extraction.
    const auto before = memory();
    const double seconds = extract_once(bytes, folder);
    const auto after = memory();
    // Comes before the check for failure, so what a failed extraction left is removed too.
    remove_tree(folder);
    if (seconds < 0) return 1;
    // The peak_private figures are PeakPagefileUsage, the most memory the process had committed,
    // whether or not it was resident.
    std::printf("memory archive_bytes=%zu entry_bytes=%llu seconds=%.6f peak_working_set_before=%zu "
                "peak_working_set_after=%zu peak_private_before=%zu peak_private_after=%zu\n",
                bytes.size(), static_cast<unsigned long long>(out), seconds, before.PeakWorkingSetSize,
                after.PeakWorkingSetSize, before.PeakPagefileUsage, after.PeakPagefileUsage);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    // Skips the program name, so args[0] is the mode.
    for (int i = 1; i < argc; ++i) args.push_back(to_utf8(argv[i]));
    if (args.size() == 3 && args[0] == "--embedded") return bench_embedded(args[1], std::stoi(args[2]));
    if (args.size() == 3 && args[0] == "--memory") return bench_memory(args[1], args[2]);
    std::fprintf(stderr,
                 "usage: payload_bench --embedded FOLDER REPEAT\n"
                 "       payload_bench --memory ARCHIVE FOLDER\n");
    return 1;
}
