#pragma once
// The background installation: the message the worker sends, the channel that
// carries it to the UI thread, the worker body, the start from the Install
// button and the per-frame drain. The UI thread only ever takes messages that
// are already waiting; it never waits for the worker.
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "common/install_types.h"
#include "engine/failure_kind.h"
#include "wizard/flow/wizard_app.h"

namespace tamrik {

struct WorkerMessage {
    struct Progress {
        InstallEvent event;
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    struct Finished {
        std::string folder;
        friend bool operator==(const Finished&, const Finished&) = default;
    };
    struct Failed {
        std::string error_text;
        FailureKind kind = FailureKind::Other;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    std::variant<Progress, Finished, Failed> body;

    static WorkerMessage progress(InstallEvent event) { return {Progress{event}}; }
    static WorkerMessage finished(std::string folder) { return {Finished{std::move(folder)}}; }
    static WorkerMessage failed(std::string text, FailureKind kind = FailureKind::Other) {
        return {Failed{std::move(text), kind}};
    }
    friend bool operator==(const WorkerMessage&, const WorkerMessage&) = default;
};

namespace detail {
// The queue both ends share. The only lock of the wizard lives here.
struct WorkerChannelState {
    std::mutex mutex;
    std::deque<WorkerMessage> queue;
    std::size_t senders = 0;
    bool receiver_alive = true;
};
}  // namespace detail

// A sending end. Copies are further sending ends; the channel counts them so
// the receiver can tell when every one is gone.
class WorkerSender {
public:
    explicit WorkerSender(std::shared_ptr<detail::WorkerChannelState> state);
    WorkerSender(const WorkerSender& other);
    WorkerSender(WorkerSender&& other) noexcept;
    WorkerSender& operator=(const WorkerSender&) = delete;
    WorkerSender& operator=(WorkerSender&&) = delete;
    ~WorkerSender();

    // Never blocks. False when the receiving end is gone; the message is dropped.
    bool send(WorkerMessage message) const;

private:
    std::shared_ptr<detail::WorkerChannelState> state_;
};

enum class TryReceiveError { Empty, Disconnected };

// The one receiving end, held by WizardApp::worker_rx. Dropping it makes every
// later send fail without disturbing the worker.
class WorkerReceiver {
public:
    explicit WorkerReceiver(std::shared_ptr<detail::WorkerChannelState> state);
    WorkerReceiver(const WorkerReceiver&) = delete;
    WorkerReceiver& operator=(const WorkerReceiver&) = delete;
    ~WorkerReceiver();

    // The oldest waiting message, or why there is none; never waits.
    std::expected<WorkerMessage, TryReceiveError> try_receive();

private:
    std::shared_ptr<detail::WorkerChannelState> state_;
};

struct WorkerChannel {
    WorkerSender sender;
    std::shared_ptr<WorkerReceiver> receiver;
};
WorkerChannel make_worker_channel();

// What the worker and the start need from the engine; tests hand in their own.
using InstallRunner =
    std::function<Result<std::string, InstallError>(const InstallOptions&, const ProgressSink&)>;
using LastPathSaver = std::function<void(const std::string&)>;

struct InstallationServices {
    LastPathSaver save_last_install_path;
    InstallRunner run_install;
};
// The engine's own save_last_install_path (result ignored) and run_install.
InstallationServices engine_installation_services();

// The worker body: every progress event forwarded, then exactly one Finished
// or Failed. Failed sends are ignored; the installation runs to its end.
void run_install_worker(const WorkerSender& sender, const InstallOptions& options,
                        const InstallRunner& run_install);
void run_install_worker(const WorkerSender& sender, const InstallOptions& options);

// The options the worker installs with for a folder text: trimmed, empty means
// the scope's default, always over an earlier copy, with shortcuts; for all
// users with the folders of the run (the shell's, when elevated).
InstallOptions worker_install_options(const std::string& trimmed_folder, bool desktop_shortcut,
                                      bool all_users = false,
                                      FolderSource folders = FolderSource::Environment,
                                      bool close_apps = false, bool allow_downgrade = false);

// The Install button's action: saves the trimmed folder, shows the Installing
// page, replaces the channel and starts one detached worker thread.
void start_installation(WizardApp& app);
void start_installation(WizardApp& app, const InstallationServices& services);

// Applies one message to the wizard state.
void apply_worker_message(WizardApp& app, const WorkerMessage& message);
// Every frame: takes all waiting messages without waiting and applies them in order.
void apply_worker_messages(WizardApp& app);

}  // namespace tamrik
