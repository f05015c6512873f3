/*
 * Finds processes by the path of their program file and asks them to close. programs_started_from
 * walks a process snapshot and yields image and id pairs; close_programs takes such pairs,
 * confirms that each id still runs the same image, posts WM_CLOSE to its windows and polls the
 * process handles until they end or time runs out. Ids can be reused, so the open handle, not the
 * id, is what ties a wait to its process.
 */
#include "system/running_programs.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <optional>

#include "system/full_path.h"
#include "system/handle.h"
#include "common/text.h"

namespace tamrik {

namespace {

std::optional<std::string> image_of(HANDLE process) {
    // 32768 characters hold the longest path Windows allows, so no retry is needed. The call takes
    // the buffer size in size and replaces it with the length without the NUL.
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process, 0, image.data(), &size)) return std::nullopt;
    image.resize(size);
    return to_utf8(image);
}

bool same_file_name(const std::string& a, const std::string& b) {
    return same_text_ignoring_case(to_wide(a), to_wide(b));
}

// The process behind the id, opened so that the id cannot pass to another
// program while it is held, and only while it still runs this program.
Handle open_same_program(const RunningProgram& program) {
    // SYNCHRONIZE is what allows the later wait on the handle; without it WaitForSingleObject
    // would fail.
    Handle process(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, program.process_id));
    if (!process) return {};
    const auto image = image_of(process.get());
    if (!image || !same_file_name(*image, program.image)) return {};
    return process;
}

struct WindowSearch {
    DWORD process_id;
    std::vector<HWND> windows;
};

BOOL CALLBACK collect_window(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id) search->windows.push_back(window);
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

void post_close_to_windows(std::uint32_t process_id) {
    WindowSearch search{process_id, {}};
    EnumWindows(&collect_window, reinterpret_cast<LPARAM>(&search));
    // Posting returns at once, where sending would block on a program that does not answer.
    for (HWND window : search.windows) PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace

std::optional<std::string> program_image(std::uint32_t process_id) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
    if (!process) return std::nullopt;
    return image_of(process.get());
}

std::vector<RunningProgram> programs_started_from(const std::vector<std::string>& files) {
    std::vector<RunningProgram> found;
    if (files.empty()) return found;
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return found;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // The calling process is left out, so it can never be told to close itself.
        if (entry.th32ProcessID == GetCurrentProcessId()) continue;
        Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process) continue;
        const auto image = image_of(process.get());
        if (!image) continue;
        const bool listed =
            std::ranges::any_of(files, [&](const std::string& file) { return same_file_name(*image, file); });
        if (listed) found.push_back({*image, entry.th32ProcessID});
    }
    return found;
}

std::vector<RunningProgram> close_programs(const std::vector<RunningProgram>& programs,
                                           std::chrono::milliseconds limit, const ClosingProgress& progress) {
    struct Closing {
        RunningProgram program;
        Handle process;
    };
    std::vector<Closing> closing;
    for (const RunningProgram& program : programs) {
        Handle process = open_same_program(program);
        if (!process) continue;  // already gone, or the id is another program's now
        post_close_to_windows(program.process_id);
        closing.push_back({program, std::move(process)});
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    constexpr auto STEP = std::chrono::milliseconds(100);
    // Polls about every 100 ms. With a limit of 250 ms the checks fall near 0, 100, 200 and 300,
    // and the last progress call reports 250 because the time is capped. A limit of 0 still gives
    // one check. If no process could be opened, progress is not called.
    while (!closing.empty()) {
        // A zero timeout only tests the handle; a process handle becomes signalled when the
        // process ends.
        std::erase_if(closing, [](const Closing& c) { return WaitForSingleObject(c.process.get(), 0) == WAIT_OBJECT_0; });
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (progress) progress(std::min(waited, limit), limit);
        if (closing.empty() || waited >= limit) break;
        Sleep(static_cast<DWORD>(STEP.count()));
    }
    std::vector<RunningProgram> left;
    for (const Closing& c : closing) left.push_back(c.program);
    return left;
}

}  // namespace tamrik
