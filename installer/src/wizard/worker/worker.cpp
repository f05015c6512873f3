/*
 * Carries an installation from the Install button to the page that shows its outcome.
 * start_installation settles the options on the UI thread, makes a fresh channel and gives the
 * sending end to a detached thread, which runs the installer and queues progress followed by one
 * result. The UI thread drains that queue and applies it to WizardApp; the worker never touches
 * the app, so the wizard state needs no lock. The threads share just the channel state, which both
 * ends keep alive through a shared_ptr, so either end may go first.
 */
#include "wizard/worker/worker.h"

#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "system/error_text.h"
#include "setup/install_locations.h"
#include "setup/pipeline.h"
#include "common/exit_codes.h"
#include "common/run_log.h"
#include "system/std_output.h"
#include "system/full_path.h"
#include "wizard/flow/page_logic.h"

namespace tamrik {

// Counts itself under the lock. make_worker_channel builds the sender before the receiver, so a
// receiver first sees a count of 1 and not a false Disconnected.
WorkerSender::WorkerSender(std::shared_ptr<detail::WorkerChannelState> state)
    : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
}

WorkerSender::WorkerSender(const WorkerSender& other) : state_(other.state_) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
}

// Takes over the source's place in the count, so `senders` stays as it is. The source is left with
// a null state_: it must not send or be copied afterwards, as both lock through state_.
WorkerSender::WorkerSender(WorkerSender&& other) noexcept : state_(std::move(other.state_)) {}

WorkerSender::~WorkerSender() {
    if (!state_) return;  // moved from
    // The lock is released at the end of this body, before the member state_ lets go of the state,
    // so the mutex is not destroyed while held even if this was the last owner.
    std::lock_guard lock(state_->mutex);
    --state_->senders;
}

bool WorkerSender::send(WorkerMessage message) const {
    // The check and the push share one lock; otherwise the receiver could go in between and leave
    // a message in a queue that nobody reads.
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive) return false;
    state_->queue.push_back(std::move(message));
    return true;
}

WorkerReceiver::WorkerReceiver(std::shared_ptr<detail::WorkerChannelState> state)
    : state_(std::move(state)) {}

WorkerReceiver::~WorkerReceiver() {
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    // Frees the waiting messages now, since a sender may keep the state alive for as long as the
    // installation runs.
    state_->queue.clear();
}

std::expected<WorkerMessage, TryReceiveError> WorkerReceiver::try_receive() {
    std::lock_guard lock(state_->mutex);
    if (state_->queue.empty()) {
        // Disconnected is reported only once the queue is empty, so a last message outlives its
        // sender: after Finished is queued and the worker ends, one call returns Finished and the
        // next Disconnected.
        return std::unexpected(state_->senders == 0 ? TryReceiveError::Disconnected
                                                    : TryReceiveError::Empty);
    }
    WorkerMessage message = std::move(state_->queue.front());
    state_->queue.pop_front();
    return message;
}

WorkerChannel make_worker_channel() {
    auto state = std::make_shared<detail::WorkerChannelState>();
    return {WorkerSender(state), std::make_shared<WorkerReceiver>(state)};
}

void run_install_worker(const WorkerSender& sender, const InstallOptions& options,
                        const InstallRunner& run_install) {
    Result<std::string, InstallError> result;
    {
        // A second sending end for the callback, gone before the result is sent. The callback
        // holds it by reference, so a runner must not call it after returning.
        const WorkerSender progress = sender;
        result = run_install(options, [&progress](InstallEvent event) {
            progress.send(WorkerMessage::progress(event));
        });
    }
    if (result) {
        // Logged before the send, because the send moves the folder text out of the result.
        log_info("installed into " + *result);
        sender.send(WorkerMessage::finished(std::move(*result)));
    } else {
        log_error("installation failed: " + error_text(result.error()));
        sender.send(WorkerMessage::failed(error_text(result.error()), failure_kind(result.error())));
    }
}

void run_install_worker(const WorkerSender& sender, const InstallOptions& options) {
    run_install_worker(sender, options, run_install);
}

InstallationServices engine_installation_services() {
    return {
        // A folder that cannot be remembered does not stop the installation.
        [](const std::string& folder) { (void)save_last_install_path(folder); },
        [](const InstallOptions& options, const ProgressSink& progress) {
            return run_install(options, progress);
        },
    };
}

InstallOptions worker_install_options(const std::string& trimmed_folder, bool desktop_shortcut, bool all_users,
                                      FolderSource folders, bool close_apps, bool allow_downgrade) {
    InstallOptions options;
    if (!trimmed_folder.empty()) options.dest = trimmed_folder;
    options.desktop = desktop_shortcut;
    options.overwrite = true;
    options.no_shortcuts = false;
    options.system = all_users;
    options.folders = folders;
    options.close_apps = close_apps;
    options.allow_downgrade = allow_downgrade;
    return options;
}

void start_installation(WizardApp& app, const InstallationServices& services) {
    // A relative folder means the same as on the command line: below the
    // current folder, made absolute before anything is written.
    std::string trimmed = trim_white_space(app.folder_text);
    // An empty text stays empty here, because it stands for the default folder; a text that cannot
    // be made absolute is passed on as typed.
    if (!trimmed.empty()) trimmed = absolute_path(trimmed).value_or(trimmed);
    // The remembered folder is the account's own choice; a folder for the
    // whole machine is found again through the machine's list of programs.
    if (!app.all_users) services.save_last_install_path(trimmed);

    app.page = WizardPage::Installing;
    // Cleared so that a further installation does not start with the bar of the one before.
    app.progress_done = 0;
    app.progress_total = 0;
    app.status_text = std::string(STATUS_STARTING);

    // The old receiving end goes first, so a late message of an earlier
    // worker can never reach this installation's page.
    app.worker_rx.reset();
    WorkerChannel channel = make_worker_channel();
    app.worker_rx = std::move(channel.receiver);

    InstallOptions options = worker_install_options(trimmed, app.desktop_shortcut, app.all_users, app.folders,
                                                    app.close_apps, app.allow_downgrade);
    try {
        // The thread is detached and may outlive this call, so its closure owns everything it
        // uses. When the closure is destroyed, its sender goes with it and the channel can report
        // Disconnected.
        std::thread(
            [sender = std::move(channel.sender), options = std::move(options),
             run_install = services.run_install]() {
                run_install_worker(sender, options, run_install);
            })
            .detach();
    } catch (const std::system_error& error) {
        // The Installing page must never show without a worker behind it.
        write_stderr(std::string("error: GUI wizard failed: could not start the installation thread: ") +
                     error.what() + "\n");
        std::exit(EXIT_FAILED);
    }
}

void start_installation(WizardApp& app) {
    start_installation(app, engine_installation_services());
}

void apply_worker_message(WizardApp& app, const WorkerMessage& message) {
    if (const auto* progress = std::get_if<WorkerMessage::Progress>(&message.body)) {
        // Waiting for programs to close fills the bar as time passes; the
        // extraction then fills it again by entries.
        if (progress->event.kind == InstallEvent::Kind::Extracting ||
            progress->event.kind == InstallEvent::Kind::Closing) {
            // Events of other kinds change the status text but leave the bar where it was.
            app.progress_done = progress->event.done;
            app.progress_total = progress->event.total;
        }
        app.status_text = status_text_for(progress->event);
    } else if (const auto* finished = std::get_if<WorkerMessage::Finished>(&message.body)) {
        app.installed_dir = finished->folder;
        app.page = WizardPage::Finished;
    } else if (const auto* failed = std::get_if<WorkerMessage::Failed>(&message.body)) {
        app.error_text = failed->error_text;
        app.failure_kind = failed->kind;
        app.page = WizardPage::Failed;
    }
}

void apply_worker_messages(WizardApp& app) {
    if (!app.worker_rx) return;
    // Empty and Disconnected both end the loop. With two progress messages and a Finished waiting,
    // one call applies all three and the page ends on Finished.
    std::vector<WorkerMessage> waiting;
    while (auto message = app.worker_rx->try_receive()) waiting.push_back(std::move(*message));
    for (const WorkerMessage& message : waiting) apply_worker_message(app, message);
}

}  // namespace tamrik
