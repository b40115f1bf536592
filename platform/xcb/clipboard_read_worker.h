#pragma once

#include "platform/clipboard_reader.h"
#include "platform/xcb/wake_event.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel {

// The protocol's part of a threaded reader: one connection, used on the worker thread only.
class ClipboardReadSession {
public:
    // How long the owner may stay silent (between two of its events) before it counts as slow:
    // the log says so and the read waits on, up to the overall limit.
    static constexpr std::chrono::milliseconds DefaultSilenceLimit{2000};
    // How long a whole read may take, however steadily the owner keeps sending, before the text
    // counts as unknown.
    static constexpr std::chrono::milliseconds DefaultOverallLimit{60000};

    ClipboardReadSession() = default;
    ClipboardReadSession(const ClipboardReadSession&) = delete;
    ClipboardReadSession& operator=(const ClipboardReadSession&) = delete;
    virtual ~ClipboardReadSession() = default;

    // Sleeps until the wake event or the connection stirs; late events of the connection are
    // consumed so they do not pile up.
    virtual void WaitIdle(const WakeEvent& wake) = 0;
    // One read of the text, reconnecting first when the connection was lost. Nothing when the
    // stop came first.
    virtual std::optional<ClipboardText> Read(const WakeEvent& wake,
                                              const std::stop_token& stop) = 0;
};

// Sleeps until the wake event or the connection's descriptor (-1: none) stirs; a signalled wake
// event is cleared.
void WaitForWake(const WakeEvent& wake, int connection);

// Runs reads on a worker thread and posts the answers to the thread that made it, through its
// event loop. Requests made while a read runs share the next read. Destroying the worker ends a
// pending read at once; its answer is then never delivered. An answer may destroy the worker.
class ClipboardReadWorker final {
public:
    enum class FirstRead {
        WhenAsked,
        // Reads as soon as the worker is made and gives that answer to the first ReadText, so a
        // start-up read does not wait for the window to be built; later calls read afresh.
        AtOnce,
    };
    using Done = std::function<void(ClipboardText)>;
    // Called on the worker thread as it starts.
    using OpenSession = std::function<std::unique_ptr<ClipboardReadSession>()>;

    // Throws std::system_error when the wake descriptor or the thread cannot be made.
    ClipboardReadWorker(OpenSession open, FirstRead firstRead);
    ClipboardReadWorker(const ClipboardReadWorker&) = delete;
    ClipboardReadWorker& operator=(const ClipboardReadWorker&) = delete;
    ~ClipboardReadWorker();

    void ReadText(Done done);
    // True when the answer read at once has arrived and waits for the first ReadText.
    bool HoldsFirstAnswer() const { return firstAnswer_ == FirstAnswer::Held; }

private:
    enum class FirstAnswer { None, Reading, Held };

    void Work(const OpenSession& open, const std::stop_token& stop);
    std::vector<Done> TakeWaiting();
    void Deliver(std::vector<Done> waiting, ClipboardText text);
    // Posts one answer to the caller's thread.
    void Post(Done done, ClipboardText text);
    void TakeFirstAnswer(ClipboardText text);

    // Lives on the caller's thread; answers are posted to it. Shared with the posted answers so
    // one that destroys the worker can finish its own call.
    std::unique_ptr<QObject> context_;
    std::shared_ptr<bool> alive_;
    int delivering_ = 0; // answers running on the caller's thread right now
    // The read made at once; touched on the caller's thread only.
    FirstAnswer firstAnswer_ = FirstAnswer::None;
    Done firstTaker_;
    ClipboardText firstText_;
    WakeEvent wake_;
    std::mutex mutex_;
    std::vector<Done> waiting_;
    std::jthread worker_; // last: stopped and joined before everything above goes
};

// The skeleton every threaded clipboard reader shares: the reads run on a ClipboardReadWorker,
// and the protocol's part is the session it opens.
class ThreadedClipboardReader : public ClipboardReader {
public:
    using FirstRead = ClipboardReadWorker::FirstRead;

    static constexpr std::chrono::milliseconds DefaultSilenceLimit =
        ClipboardReadSession::DefaultSilenceLimit;
    static constexpr std::chrono::milliseconds DefaultOverallLimit =
        ClipboardReadSession::DefaultOverallLimit;

    void ReadText(std::function<void(ClipboardText)> done) override {
        worker_.ReadText(std::move(done));
    }
    // True when the answer read at once has arrived and waits for the first ReadText.
    bool HoldsFirstAnswer() const { return worker_.HoldsFirstAnswer(); }

protected:
    // Throws std::system_error when the wake descriptor or the thread cannot be made.
    ThreadedClipboardReader(ClipboardReadWorker::OpenSession open, FirstRead firstRead)
        : worker_(std::move(open), firstRead) {}

private:
    ClipboardReadWorker worker_;
};

} // namespace quorvel
