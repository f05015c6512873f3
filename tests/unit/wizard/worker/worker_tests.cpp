/*
 * Checks the path an installation takes from a worker thread to the wizard's state. Senders push
 * WorkerMessage values into a channel, run_install_worker fills it from an installer callback, and
 * apply_worker_messages drains it into a WizardApp once per frame. start_installation ties these
 * together: it resets the app, puts a new receiver in app.worker_rx and runs the installer on
 * another thread. The tests start with the channel alone, then take each function on its own, and
 * end with whole runs whose installer is a lambda, so nothing is really installed.
 */
#include "wizard/worker/worker.h"

#include "system/error_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tamrik {
namespace {

using Kind = InstallEvent::Kind;

// Builds the state a frame sees right after a start, with the same page and status text that
// start_installation is expected to set. worker_rx stays unset, so a test that wants messages has
// to attach a receiver itself.
WizardApp installing_app() {
    WizardApp app;
    app.page = WizardPage::Installing;
    app.status_text = "Старт…";
    return app;
}

TEST(WorkerChannel, DeliversInOrderAndReportsEmptyThenDisconnected) {
    auto channel = make_worker_channel();
    auto& rx = *channel.receiver;
    EXPECT_EQ(rx.try_receive().error(), TryReceiveError::Empty);
    {
        // A copy of a sender feeds the same queue, so the message sent through it comes out before
        // the one sent through the original. Its destruction at the end of the block must not
        // disconnect the channel.
        const WorkerSender second = channel.sender;
        EXPECT_TRUE(second.send(WorkerMessage::progress(InstallEvent::verifying())));
        EXPECT_TRUE(channel.sender.send(WorkerMessage::finished("D:\\x")));
    }
    EXPECT_EQ(*rx.try_receive(), WorkerMessage::progress(InstallEvent::verifying()));
    EXPECT_EQ(*rx.try_receive(), WorkerMessage::finished("D:\\x"));
    EXPECT_EQ(rx.try_receive().error(), TryReceiveError::Empty);  // one sender still alive

    // Moving the sender to the heap lets the test destroy it at a chosen point. channel.sender is
    // still in scope but moved from, and it must not count as a live sender, or the last receive
    // would report Empty instead of Disconnected.
    auto sender = std::make_unique<WorkerSender>(std::move(channel.sender));
    EXPECT_TRUE(sender->send(WorkerMessage::failed("late")));
    sender.reset();
    // What was sent before the last sender went is still delivered.
    EXPECT_EQ(*rx.try_receive(), WorkerMessage::failed("late"));
    EXPECT_EQ(rx.try_receive().error(), TryReceiveError::Disconnected);
}

TEST(WorkerChannel, SendAfterTheReceiverIsGoneFailsQuietly) {
    auto channel = make_worker_channel();
    // Dropping the only handle destroys the receiver. Later sends report this by returning false,
    // without throwing.
    channel.receiver.reset();
    EXPECT_FALSE(channel.sender.send(WorkerMessage::progress(InstallEvent::verifying())));
    EXPECT_FALSE(channel.sender.send(WorkerMessage::finished("D:\\x")));
}

TEST(WorkerChannel, ManySendersFromThreadsKeepEachSendersOrder) {
    auto channel = make_worker_channel();
    constexpr int PER_THREAD = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread owns a copy of the sender. The thread's index travels as the event's total
        // and the running number as done, so the receiving side can tell from the event alone who
        // sent it.
        threads.emplace_back([sender = channel.sender, t] {
            for (int i = 1; i <= PER_THREAD; ++i) {
                sender.send(WorkerMessage::progress(InstallEvent::extracting(i, t)));
            }
        });
    }
    // try_receive does not wait, so all threads must be done before draining; otherwise the loop
    // below could stop at a momentarily empty queue and count too few.
    for (auto& thread : threads) thread.join();
    { const WorkerSender last = std::move(channel.sender); }

    std::uint64_t last_seen[4] = {0, 0, 0, 0};
    int count = 0;
    while (auto message = channel.receiver->try_receive()) {
        const auto& event = std::get<WorkerMessage::Progress>(message->body).event;
        // Messages of different threads may interleave, but each thread's numbers must rise by
        // one. For example, extracting(3, 2) is accepted only when last_seen[2] is 2. Numbering
        // starts at 1 so that the zeroed array fits the first message.
        EXPECT_EQ(event.done, last_seen[event.total] + 1);
        last_seen[event.total] = event.done;
        ++count;
    }
    EXPECT_EQ(count, 4 * PER_THREAD);
    // The drain loop ends on either error. Disconnected shows that the copies held by the finished
    // threads are gone along with the original.
    EXPECT_EQ(channel.receiver->try_receive().error(), TryReceiveError::Disconnected);
}

TEST(ApplyWorkerMessages, WithoutAChannelNothingChanges) {
    WizardApp app = installing_app();
    apply_worker_messages(app);
    EXPECT_EQ(app.page, WizardPage::Installing);
    EXPECT_EQ(app.status_text, "Старт…");
}

TEST(ApplyWorkerMessages, AppliesAWholeBatchInOrderAndSwitchesToFinishedInThatFrame) {
    WizardApp app = installing_app();
    auto channel = make_worker_channel();
    // The app shares the receiver while the test keeps the sender, so messages can be queued
    // between frames.
    app.worker_rx = channel.receiver;
    const auto& tx = channel.sender;
    tx.send(WorkerMessage::progress(InstallEvent::verifying()));
    tx.send(WorkerMessage::progress(InstallEvent::extracting(1, 2)));
    apply_worker_messages(app);
    // One call consumed both messages: the text comes from the later one, and extracting(1, 2)
    // supplies the counters.
    EXPECT_EQ(app.status_text, "Распаковка файлов: 1 из 2");
    EXPECT_EQ(app.progress_done, 1u);
    EXPECT_EQ(app.progress_total, 2u);
    EXPECT_EQ(app.page, WizardPage::Installing);

    tx.send(WorkerMessage::progress(InstallEvent::extracting(2, 2)));
    // The events after extracting(2, 2) change the text but leave the counters alone, which is why
    // 2 of 2 is still expected at the end.
    tx.send(WorkerMessage::progress(InstallEvent::registering()));
    tx.send(WorkerMessage::progress(InstallEvent::shortcuts()));
    tx.send(WorkerMessage::progress(InstallEvent::finished()));
    // Unlike the progress event of the same name just before it, this message carries the folder
    // that ends up in installed_dir.
    tx.send(WorkerMessage::finished("D:\\Games\\Tamrik Launcher"));
    apply_worker_messages(app);  // one frame
    EXPECT_EQ(app.page, WizardPage::Finished);
    EXPECT_EQ(app.installed_dir, "D:\\Games\\Tamrik Launcher");
    EXPECT_EQ(app.status_text, "Готово.");  // the last progress message of the batch wins
    EXPECT_EQ(app.progress_done, 2u);
    EXPECT_EQ(app.progress_total, 2u);
    EXPECT_FALSE(app.error_text.has_value());
    EXPECT_TRUE(app.worker_rx);  // stays until the next start
}

TEST(ApplyWorkerMessages, FailedReplacesAnEarlierErrorAndKeepsTheCounters) {
    WizardApp app = installing_app();
    app.error_text = "old";
    auto channel = make_worker_channel();
    app.worker_rx = channel.receiver;
    channel.sender.send(WorkerMessage::progress(InstallEvent::verifying()));
    channel.sender.send(WorkerMessage::failed("payload error: broken"));
    apply_worker_messages(app);
    EXPECT_EQ(app.page, WizardPage::Failed);
    EXPECT_EQ(app.error_text, "payload error: broken");
    // A failure writes error_text and the page only. The status line keeps the text of the last
    // progress message.
    EXPECT_EQ(app.status_text, "Проверка целостности пакета…");
    EXPECT_EQ(app.progress_total, 0u);
    EXPECT_FALSE(app.installed_dir.has_value());
}

TEST(WorkerOptions, TrimmedFolderPerUserWithOverwrite) {
    // The same object is changed step by step, so each comparison builds on the previous values;
    // overwrite stays true in all three. The calls with two arguments also pin the defaults of the
    // last two parameters to a per-user installation.
    InstallOptions expected;
    expected.dest = "D:\\Игры";
    expected.desktop = true;
    expected.overwrite = true;
    EXPECT_EQ(worker_install_options("D:\\Игры", true), expected);

    // An empty folder text becomes an absent dest, not a dest holding an empty string.
    expected.dest.reset();
    expected.desktop = false;
    EXPECT_EQ(worker_install_options("", false), expected);

    // Started with --system: the machine's installation, with the run's folders.
    expected.system = true;
    expected.folders = FolderSource::Shell;
    EXPECT_EQ(worker_install_options("", false, true, FolderSource::Shell), expected);
}

TEST(RunInstallWorker, ForwardsEveryEventThenExactlyOneFinalMessage) {
    auto channel = make_worker_channel();
    InstallOptions seen;
    // The worker body runs on the calling thread here, so the options and the queued messages can
    // be examined as soon as the call returns.
    run_install_worker(channel.sender, worker_install_options("D:\\x", true),
                       [&](const InstallOptions& options, const ProgressSink& sink)
                           -> Result<std::string, InstallError> {
                           seen = options;
                           sink(InstallEvent::verifying());
                           sink(InstallEvent::extracting(1, 1));
                           sink(InstallEvent::finished());
                           return "D:\\x";
                       });
    EXPECT_EQ(seen.dest, "D:\\x");
    std::vector<WorkerMessage> got;
    while (auto message = channel.receiver->try_receive()) got.push_back(*message);
    // Three events give three progress messages, and the callback's return value gives the fourth.
    // InstallEvent::finished() is forwarded like any other event and does not stand in for the
    // final message. Comparing whole vectors also catches a duplicate or a missing one.
    const std::vector<WorkerMessage> expected = {
        WorkerMessage::progress(InstallEvent::verifying()),
        WorkerMessage::progress(InstallEvent::extracting(1, 1)),
        WorkerMessage::progress(InstallEvent::finished()),
        WorkerMessage::finished("D:\\x"),
    };
    EXPECT_EQ(got, expected);
}

TEST(RunInstallWorker, SendsTheErrorsTextOnFailure) {
    auto channel = make_worker_channel();
    run_install_worker(channel.sender, {}, [](const InstallOptions&, const ProgressSink& sink)
                                               -> Result<std::string, InstallError> {
        sink(InstallEvent::verifying());
        return std::unexpected(InstallError{RegistryError{5}});
    });
    // This takes the forwarded verifying event off the queue, so that the next receive yields the
    // final message.
    ASSERT_TRUE(channel.receiver->try_receive().has_value());
    const auto final_message = channel.receiver->try_receive();
    ASSERT_TRUE(final_message.has_value());
    const auto* failed = std::get_if<WorkerMessage::Failed>(&final_message->body);
    ASSERT_NE(failed, nullptr);
    // The error's one text form, not Wine's wording of the system message.
    EXPECT_EQ(failed->error_text, error_text(InstallError{RegistryError{5}}));
    EXPECT_TRUE(failed->error_text.starts_with("registry: registry io: ")) << failed->error_text;
    // The kind goes along, for the page's plain sentence.
    EXPECT_EQ(failed->kind, FailureKind::AccessDenied);
}

// A failed send must not reach the installer as an error: the sink stays callable and all three
// events are passed, so closing the receiving side does not cut an installation short.
TEST(RunInstallWorker, FinishesItsWorkWhenTheReceiverIsGone) {
    auto channel = make_worker_channel();
    channel.receiver.reset();
    int events = 0;
    run_install_worker(channel.sender, {}, [&](const InstallOptions&, const ProgressSink& sink)
                                               -> Result<std::string, InstallError> {
        for (int i = 0; i < 3; ++i) {
            sink(InstallEvent::verifying());
            ++events;
        }
        return "D:\\x";
    });
    EXPECT_EQ(events, 3);
}

// Polls frames the way the window does until the page leaves Installing.
void run_frames_until_done(WizardApp& app) {
    // The deadline keeps a stuck worker from hanging the test run. On timeout the helper just
    // returns, so callers check the outcome themselves. It also returns at once unless the page is
    // already Installing, which start_installation has to set before it returns.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app.page == WizardPage::Installing && std::chrono::steady_clock::now() < give_up) {
        apply_worker_messages(app);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(StartInstallation, SavesTheTrimmedFolderAndInstallsOnAWorkerThread) {
    WizardApp app;
    app.page = WizardPage::Options;
    // The padding mixes a plain space, a no-break space (U+00A0) and a tab, so trimming that knows
    // only ASCII whitespace would fail here.
    app.folder_text = " \u00A0D:\\Games\\Tamrik Launcher\t";
    app.desktop_shortcut = false;
    // Leftovers of an earlier run, set so that the zeros and the start text expected below prove a
    // reset.
    app.progress_done = 7;
    app.progress_total = 9;
    app.status_text = "Готово.";

    std::vector<std::string> saved;
    InstallOptions seen;
    std::thread::id worker_thread;
    const InstallationServices services{
        [&](const std::string& folder) { saved.push_back(folder); },
        [&](const InstallOptions& options, const ProgressSink& sink)
            -> Result<std::string, InstallError> {
            // Written on the worker thread and read by the test only after the final message has
            // been applied. The captured locals must outlive the worker, another reason to run the
            // frames to the end.
            seen = options;
            worker_thread = std::this_thread::get_id();
            sink(InstallEvent::verifying());
            return *options.dest;
        }};
    start_installation(app, services);

    // The frame that pressed the button already shows the Installing page.
    EXPECT_EQ(app.page, WizardPage::Installing);
    // Stable even if the worker has already sent something, because messages reach the app only
    // through apply_worker_messages, which has not run yet.
    EXPECT_EQ(app.status_text, "Старт…");
    EXPECT_EQ(app.progress_done, 0u);
    EXPECT_EQ(app.progress_total, 0u);
    // Checked without waiting for the worker, so the folder has to be saved before
    // start_installation returns.
    EXPECT_EQ(saved, std::vector<std::string>{"D:\\Games\\Tamrik Launcher"});
    EXPECT_EQ(app.folder_text, " \u00A0D:\\Games\\Tamrik Launcher\t");  // the field keeps its text

    run_frames_until_done(app);
    ASSERT_EQ(app.page, WizardPage::Finished);
    EXPECT_EQ(app.installed_dir, "D:\\Games\\Tamrik Launcher");
    EXPECT_NE(worker_thread, std::this_thread::get_id());
    EXPECT_EQ(seen, worker_install_options("D:\\Games\\Tamrik Launcher", false));
}

TEST(StartInstallation, BlankFolderGoesToTheDefaultAndSavesTheEmptyText) {
    WizardApp app;
    app.folder_text = " \t ";
    std::vector<std::string> saved;
    // The placeholder text separates "called without a folder" from "never called"; nullopt as a
    // starting value would pass in both cases.
    std::optional<std::string> dest = "not called";
    start_installation(app, {[&](const std::string& f) { saved.push_back(f); },
                             [&](const InstallOptions& options, const ProgressSink&)
                                 -> Result<std::string, InstallError> {
                                 dest = options.dest;
                                 return "C:\\Games\\Tamrik Launcher";
                             }});
    run_frames_until_done(app);
    EXPECT_EQ(saved, std::vector<std::string>{""});
    EXPECT_EQ(dest, std::nullopt);
    EXPECT_EQ(app.installed_dir, "C:\\Games\\Tamrik Launcher");
}

// Started with --system the wizard installs for the machine, with the folders
// of the run, and leaves the account's remembered folder alone.
TEST(StartInstallation, ForAllUsersInstallsForTheMachineAndRemembersNothing) {
    WizardApp app;
    app.all_users = true;
    app.folders = FolderSource::Shell;
    app.folder_text = "";
    std::vector<std::string> saved;
    // Optional so that a callback that never ran shows up as an empty value, not as default
    // options.
    std::optional<InstallOptions> seen;
    start_installation(app, {[&](const std::string& f) { saved.push_back(f); },
                             [&](const InstallOptions& options, const ProgressSink&)
                                 -> Result<std::string, InstallError> {
                                 seen = options;
                                 return "C:\\Program Files\\Tamrik Launcher";
                             }});
    run_frames_until_done(app);
    EXPECT_EQ(saved, std::vector<std::string>{});
    ASSERT_TRUE(seen);
    // The test leaves desktop_shortcut untouched, so the first true also pins its default.
    EXPECT_EQ(*seen, worker_install_options("", true, true, FolderSource::Shell));
    EXPECT_TRUE(seen->system);
}

TEST(StartInstallation, ANewStartReplacesTheChannelOfTheFailedOne) {
    WizardApp app;
    app.folder_text = "D:\\x";
    // Atomic because the worker threads increment it while the test's thread reads it.
    std::atomic<int> runs = 0;
    const InstallationServices failing{
        [](const std::string&) {},
        [&](const InstallOptions&, const ProgressSink& sink) -> Result<std::string, InstallError> {
            ++runs;
            // Leaves progress_total at 4 after the first run, so the 0 expected after the second
            // start shows a real reset.
            sink(InstallEvent::extracting(1, 4));
            return std::unexpected(InstallError{RegistryError{5}});
        }};
    start_installation(app, failing);
    run_frames_until_done(app);
    ASSERT_EQ(app.page, WizardPage::Failed);
    // Holding this handle keeps the first receiver alive, so the second one cannot land at the
    // same address and spoil the comparison below.
    const auto first_channel = app.worker_rx;

    // "«  Изменить" clears only the error; then the user starts again.
    app.error_text.reset();
    app.page = WizardPage::Options;
    start_installation(app, failing);
    EXPECT_NE(app.worker_rx, first_channel);
    EXPECT_EQ(app.progress_total, 0u);
    EXPECT_EQ(app.status_text, "Старт…");
    run_frames_until_done(app);
    EXPECT_EQ(app.page, WizardPage::Failed);
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace tamrik
